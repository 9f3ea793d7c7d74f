#pragma once

namespace mevo {

class AppStateModel;
class BackgroundTask;
class DesktopActions;
class DialogPresenter;
class KioskLockdownController;
class PasswordLocks;
class SettingsWriter;
class UiNotifications;
struct ControllerActions;
struct ServiceSet;

// What every view is built with, filled by the desktop shell (which outlives every view).
// `services` is the shell's current set: a view copies what it needs when it is built, and
// keeps those instances after a folder change replaces the set.
struct ViewContext {
    AppStateModel* model = nullptr;
    BackgroundTask* tasks = nullptr;
    SettingsWriter* settingsWriter = nullptr;
    const ControllerActions* actions = nullptr;
    const ServiceSet* services = nullptr;
    KioskLockdownController* lockdown = nullptr;
    UiNotifications* notifications = nullptr;
    DesktopActions* desktop = nullptr;
    DialogPresenter* dialogs = nullptr;
    // Wrong entries at each password lock, kept while the app runs.
    PasswordLocks* passwordLocks = nullptr;
};

}  // namespace mevo
