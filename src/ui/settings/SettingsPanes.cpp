/*
 * Maps a settings pane's identifier to the function that builds its widget. settingsPaneFactory()
 * looks the identifier up in a table built once, on first use, and returns a copy of the factory
 * found. Nothing is constructed until the caller runs that factory with a context.
 */
#include <map>

#include "ui/photofinder/PhotoFinderSettingsPane.h"
#include "ui/settings/AppModePane.h"
#include "ui/settings/AppServerPane.h"
#include "ui/settings/CredentialSchedulesTab.h"
#include "ui/settings/CredentialSetsTab.h"
#include "ui/settings/CustomerFlowPane.h"
#include "ui/settings/EmailKeyboardPane.h"
#include "ui/settings/PaymentsPane.h"
#include "ui/settings/PhotoEditorPane.h"
#include "ui/settings/PhotosPane.h"
#include "ui/settings/RegistrationPane.h"
#include "ui/settings/SettingsPaneApi.h"
#include "ui/settings/TemplatesPane.h"

namespace mevo {
namespace {

using P = SettingsPane;

// Turns a pane's constructor into a plain function whose address fits the table; the pane must be
// constructible from a SettingsPaneContext.
template <typename Pane>
std::unique_ptr<QWidget> paneOf(const SettingsPaneContext& context) {
    return std::make_unique<Pane>(context);
}

// A pane that edits its settings at once needs only the shell's helpers.
template <typename Pane>
std::unique_ptr<QWidget> immediatePaneOf(const SettingsPaneContext& context) {
    // Dereferences the inner context, so it must be set for these panes.
    return std::make_unique<Pane>(*context.context);
}

// One row per pane that exists: {P::pane, &paneOf<ThePane>}.
const std::map<SettingsPane, SettingsPaneFactory>& paneTable() {
    // A local static is initialised once, even when threads race to the first call.
    static const std::map<SettingsPane, SettingsPaneFactory> table{
        {P::appServer, &paneOf<AppServerPane>},
        {P::photos, &paneOf<PhotosPane>},
        {P::photoFinder, &immediatePaneOf<PhotoFinderSettingsPane>},
        {P::appMode, &paneOf<AppModePane>},
        {P::templates, &paneOf<TemplatesPane>},
        {P::photoEditor, &paneOf<PhotoEditorPane>},
        {P::contactInfo, &paneOf<CustomerFlowPane>},
        {P::emailDomains, &paneOf<EmailKeyboardPane>},
        {P::credentials, &makeCredentialSetsPane},
        {P::schedules, &makeCredentialSchedulesPane},
        {P::payments, &paneOf<PaymentsPane>},
        {P::registration, &paneOf<RegistrationPane>},
    };
    return table;
}

}  // namespace

SettingsPaneFactory settingsPaneFactory(SettingsPane pane) {
    const auto& table = paneTable();
    if (const auto row = table.find(pane); row != table.end()) return row->second;
    // A pane without a row still gets a valid, blank widget, so callers need no null check on the
    // result.
    return [](const SettingsPaneContext&) {
        auto page = std::make_unique<QWidget>();
        page->setObjectName("emptySettingsPane");
        return page;
    };
}

}  // namespace mevo
