#pragma once

#include <memory>

#include "platform/Clock.h"

namespace mevo {

class BackgroundTask;
class DatabaseService;
class DesktopActions;
class DialogPresenter;

// What the analytics pane and its tabs read from and act through. `database` is null when
// kiosk.db could not be opened; `clock` says what today is.
struct AnalyticsSources {
    std::shared_ptr<DatabaseService> database;
    BackgroundTask* tasks = nullptr;
    std::shared_ptr<const Clock> clock;
    DialogPresenter* dialogs = nullptr;
    DesktopActions* desktop = nullptr;
};

}  // namespace mevo
