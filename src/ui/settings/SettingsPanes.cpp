#include <map>

#include "ui/settings/AppServerPane.h"
#include "ui/settings/PhotosPane.h"
#include "ui/settings/SettingsPaneApi.h"

namespace mevo {
namespace {

using P = SettingsPane;

template <typename Pane>
std::unique_ptr<QWidget> paneOf(const SettingsPaneContext& context) {
    return std::make_unique<Pane>(context);
}

// One row per pane that exists: {P::pane, &paneOf<ThePane>}.
const std::map<SettingsPane, SettingsPaneFactory>& paneTable() {
    static const std::map<SettingsPane, SettingsPaneFactory> table{
        {P::appServer, &paneOf<AppServerPane>},
        {P::photos, &paneOf<PhotosPane>},
    };
    return table;
}

}  // namespace

SettingsPaneFactory settingsPaneFactory(SettingsPane pane) {
    const auto& table = paneTable();
    if (const auto row = table.find(pane); row != table.end()) return row->second;
    return [](const SettingsPaneContext&) {
        auto page = std::make_unique<QWidget>();
        page->setObjectName("emptySettingsPane");
        return page;
    };
}

}  // namespace mevo
