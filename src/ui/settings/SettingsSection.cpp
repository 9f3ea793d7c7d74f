/*
 * Loads the stored settings and then swaps a placeholder for the view that edits them. The
 * constructor starts the load, and present() makes the swap and emits loaded(). Without a settings
 * service the placeholder simply stays.
 */
#include "ui/settings/SettingsSection.h"

#include <QVBoxLayout>
#include <memory>

#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/ConfigurationInitialState.h"
#include "ui/settings/ConfigurationView.h"
#include "ui/pane/PanePlaceholder.h"

namespace mevo {

SettingsSection::SettingsSection(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName("SettingsSection");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    placeholder_ = new PanePlaceholder(SidebarSection::settings, this);
    layout->addWidget(placeholder_);

    auto settings = context_.services.settings;
    if (!settings) return;
    // Captures its own copies of the service pointers and not `this`, so the task doesn't depend
    // on the section's members.
    auto load = [settings, bookmarks = context_.services.bookmarks] {
        return loadConfigurationInitialState(*settings, bookmarks.get());
    };
    // Without a task runner the values are read right here, and view() is already set when the
    // constructor returns.
    if (!context_.tasks) {
        present(load());
        return;
    }
    context_.tasks->runLatest(this, generation_, std::move(load),
                              [this](ConfigurationInitialState fields) { present(std::move(fields)); });
}

void SettingsSection::present(ConfigurationInitialState fields) {
    view_ = new ConfigurationView(context_, std::move(fields), this);
    // The replaced layout item is ours to delete.
    std::unique_ptr<QLayoutItem> replaced(layout()->replaceWidget(placeholder_, view_));
    placeholder_->hide();
    placeholder_->deleteLater();
    placeholder_ = nullptr;
    Q_EMIT loaded();
}

}  // namespace mevo
