#pragma once

#include "server/ServiceSet.h"
#include "ui/common/ControllerActions.h"
#include "ui/common/ViewContext.h"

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

}  // namespace mevo
