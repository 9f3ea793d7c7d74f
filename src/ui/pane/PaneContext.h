#pragma once

#include <functional>
#include <memory>

#include "models/SidebarSection.h"
#include "server/ServiceSet.h"
#include "ui/common/ControllerActions.h"
#include "ui/common/ViewContext.h"

class QWidget;

namespace mevo {

// What a pane is built with. The pointers are the desktop app's own objects, alive longer
// than any pane. `services` is the set as it was when the pane was built: a pane built
// before a folder change keeps the instances it was given (absent services are null).
struct PaneContext {
    AppStateModel* model = nullptr;
    ServiceSet services;
    ControllerActions actions;
    BackgroundTask* tasks = nullptr;
    SettingsWriter* settingsWriter = nullptr;
    UiNotifications* notifications = nullptr;
    KioskLockdownController* lockdown = nullptr;
    DesktopActions* desktop = nullptr;
    DialogPresenter* dialogs = nullptr;
    PasswordLocks* passwordLocks = nullptr;

    // The shell's objects with a copy of its current services.
    static PaneContext from(const ViewContext& view) {
        return {.model = view.model,
                .services = *view.services,
                .actions = view.actions ? *view.actions : ControllerActions{},
                .tasks = view.tasks,
                .settingsWriter = view.settingsWriter,
                .notifications = view.notifications,
                .lockdown = view.lockdown,
                .desktop = view.desktop,
                .dialogs = view.dialogs,
                .passwordLocks = view.passwordLocks};
    }
};

// Builds the pane of one section, each time the section is selected.
using PaneFactory = std::function<std::unique_ptr<QWidget>(const PaneContext&)>;

// The pane table the shell is given: the factory of a section's pane. Only the composition
// above every pane room knows the panes; the shell asks this.
using PaneTable = PaneFactory (*)(SidebarSection);

}  // namespace mevo
