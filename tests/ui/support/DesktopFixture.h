#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/desktop/DesktopShell.h"
#include "support/FailingSettingsFile.h"
#include "support/ManualClock.h"
#include "support/RunningController.h"
#include "ui/common/ViewContext.h"
#include "ui/support/TestApplication.h"

namespace mevo {
class AppStateModel;
}  // namespace mevo

namespace mevo::testing {

// The controller's timing with the window the launch opens put off past any test.
AppControllerTiming withoutLaunchWindow(AppControllerTiming timing);
// The controller's timing with that window opening as in the program.
AppControllerTiming launchWindowTiming();

struct DesktopFixtureOptions {
    TestApplication::Screens screens = TestApplication::Screens::two;
    // Forces the shell's tray availability (no tray icon can show offscreen); none asks Qt,
    // which offscreen says there is none.
    std::optional<bool> trayAvailable;
    // The launch's own main window (a second copy of every view in the main content, with its
    // own timers, sounds and log lines) opens only where a test asks for it with
    // launchWindowTiming(): left to open at its real half second, it would land somewhere in
    // the middle of a view test on a busy machine.
    AppControllerTiming timing = withoutLaunchWindow(RunningController::slowTiming());
    // The core's pairing centre's clock and code bytes; the program's when null.
    std::shared_ptr<const SteadyClock> pairingClock;
    PairingCenter::RandomBytes pairingRandom;
};

// What every UI test starts from: an offscreen application with two named screens, a real
// core (temp home, real database and files, a free loopback port, outside services on
// loopback, a fake sleep lock) running on its main loop, and the desktop shell around it with
// the state bridge, the background pool, the settings writer and the controller's window
// hooks, as the program builds them. The core's wall clock is a ManualClock set to now, and
// its settings file can be made to fail.
//
// Views under test are built from context(). Every wait is bounded (processEventsUntil).
class DesktopFixture {
public:
    explicit DesktopFixture(nlohmann::json settings = nlohmann::json::object(), DesktopFixtureOptions options = {});
    // The quit path: the shell goes first (views, background work, queued settings writes),
    // then the core.
    ~DesktopFixture();

    DesktopShell& shell() { return *shell_; }
    const ViewContext& context() const;
    AppStateModel& model();
    RunningController& core() { return *core_; }
    ManualClock& clock() { return *clock_; }
    FailingSettingsFile& settingsFile() { return settingsFile_; }
    std::uint16_t port() const { return port_; }
    // The body of a GET of `target` from the running server; empty without a reply.
    std::string getBody(const std::string& target) const;
    // Puts a session of `kioskId` last updated `age` ago by the core's clock into the state and
    // waits until the views' model holds it; false when it never arrived.
    bool reportKioskSession(const std::string& kioskId, std::chrono::seconds age);

    // The quit path now: the shell destroyed, then the core stopped and shut down (the port
    // closes). Only port(), clock() and settingsFile() remain usable.
    void quit();

private:
    TestApplication app_;
    std::shared_ptr<ManualClock> clock_;
    FailingSettingsFile settingsFile_;
    std::unique_ptr<DesktopShell> shell_;
    std::unique_ptr<RunningController> core_;
    std::uint16_t port_ = 0;
};

}  // namespace mevo::testing
