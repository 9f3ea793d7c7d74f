#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "state/AppSettings.h"
#include "state/ConfigurationInitialState.h"
#include "ui/settings/ConfigurationView.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ShowCount.h"

namespace mevo::testing {

// The settings window over a fresh running core, opened on one pane.
class SettingsWindowHost : public ::testing::Test {
protected:
    std::unique_ptr<DesktopFixture> desktop;
    std::unique_ptr<ConfigurationView> view;
    // What the next open() builds its core with.
    DesktopFixtureOptions fixtureOptions;
    // Changes what the next open() hands the window, e.g. to leave a shell object out.
    std::function<void(PaneContext&)> adjustContext;

    // `prepare` runs on the new core's settings before the window reads them.
    void open(SettingsPane pane, nlohmann::json settings = nlohmann::json::object(),
              const std::function<void(AppSettings&)>& prepare = {}) {
        view.reset();
        desktop.reset();  // one application at a time
        desktop = std::make_unique<DesktopFixture>(settings, fixtureOptions);
        if (prepare) prepare(appSettings());
        auto context = PaneContext::from(desktop->context());
        if (adjustContext) adjustContext(context);
        view = std::make_unique<ConfigurationView>(
            context,
            loadConfigurationInitialState(appSettings(), desktop->context().services->bookmarks.get()));
        view->setSavedShownFor(200);
        view->resize(900, 700);
        view->show();
        view->selectPane(pane);
    }
    AppSettings& appSettings() { return *desktop->context().services->settings; }
    std::string fleet(const std::string& key) {
        const auto stored = appSettings().fleetSettings();
        const auto found = stored.find(key);
        return found == stored.end() ? "(absent)" : found->second;
    }
    template <typename T>
    T* find(const char* name) const {
        return view->findChild<T*>(name);
    }
    // The window's Save; whether its bar said "Saved".
    bool saveWindow() {
        auto* bar = find<QWidget>("settingsBottomBar");
        const ShowCount saved(bar->findChild<QWidget*>("SavedLabel"));
        view->requestSave();
        return processEventsUntil([&] { return saved.count() > 0; });
    }
};

}  // namespace mevo::testing
