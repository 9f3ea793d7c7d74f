#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "models/SettingsPane.h"
#include "server/ServiceSet.h"

namespace mevo {

class ConfigurationModel;
class ServiceDiscovery;
struct PaneContext;

// What a pane of the settings window is built with. Everything is the window's and outlives
// the pane.
struct SettingsPaneContext {
    // The fields the pane edits (ConfigurationBindings.h binds controls to them); Save writes
    // them. Controls that act at once write through context->settingsWriter themselves.
    ConfigurationModel* model = nullptr;
    // The shell's helpers; `services` is the window's current set, replaced after a folder
    // change, so read it at each use rather than copying it when built.
    const PaneContext* context = nullptr;
    // After a working folder was granted: rebuilds the path-dependent services on the main
    // loop; `done` runs on the UI thread with the new set, once the window uses it. Empty
    // without a controller (tests, previews).
    std::function<void(std::function<void(ServiceSet)> done)> reinitializeServices;
    // Where servers on the local network are looked for; none means the system's own.
    std::shared_ptr<ServiceDiscovery> serviceDiscovery;
};

// A pane that wants to know when it is shown or hidden (it is made on first selection and
// kept while the window lives) derives from this beside its widget class.
class SettingsPaneEvents {
public:
    virtual ~SettingsPaneEvents() = default;
    virtual void paneShown() {}
    virtual void paneHidden() {}
};

using SettingsPaneFactory = std::function<std::unique_ptr<QWidget>(const SettingsPaneContext&)>;

// The factory of `pane`: its row in SettingsPanes.cpp, else one making an empty page.
SettingsPaneFactory settingsPaneFactory(SettingsPane pane);

}  // namespace mevo
