/*
 * Supplies the devices pane with kiosks in two places: live sessions in the application state, and
 * overrides and last-seen times in the settings. The state functions fill or empty the live side,
 * while the pane functions write the stored side and then build the pane. Both sides use the same
 * kiosk ids and ages, 2, 5 and 7200 seconds, and have to be changed together.
 */
#include "DevicesSamples.h"

#include "platform/Clock.h"
#include "state/AppSettings.h"
#include "ui/common/ViewContext.h"
#include "ui/devices/DevicesPane.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {
namespace {

using std::chrono::seconds;

// The time is passed in so that the caller decides how long ago the kiosk reported; the screen is
// the same for each.
KioskSession reported(const std::string& id, Clock::TimePoint at) {
    KioskSession session;
    session.kioskId = id;
    session.screen = "home";
    session.updatedAt = at;
    return session;
}

// The stored side of the samples; the empty list clears it all again.
void storeSample(AppSettings& settings, bool withKiosks) {
    // Last-seen times are stored as plain seconds on the reference-date scale, so an age is simply
    // subtracted: now - 7200 is two hours ago.
    const double now = secondsSinceReferenceDate(systemClock()->now());
    if (!withKiosks) {
        (void)settings.remove("perKioskSettings");
        (void)settings.remove("seenKiosks");
        (void)settings.remove("fleetSettings");
        // Leaving here keeps the three keys removed, so kiosks stored for an earlier sample do not
        // reappear in the empty list.
        return;
    }
    (void)settings.set("fleetSettings", {{"kioskMode", "themed"}, {"idleTimeoutSeconds", "120"}, {"kioskSettingsLocked", "true"}});
    (void)settings.set("perKioskSettings", {{"Kiosk-Front-Counter", {{"idleTimeoutSeconds", "90"}, {"allowRotate", "false"}}},
                                            {"Kiosk-Lobby", {{"staffReprintPin", "2468"}}}});
    (void)settings.set("seenKiosks", {{"Kiosk-Lobby", now - 7200}, {"Kiosk-Front-Counter", now - 2}, {"Kiosk-Patio", now - 5}});
}

// The settings are written before the pane is created. A null selection leaves the pane on
// whatever it opens with.
std::unique_ptr<QWidget> devicesPane(DesktopShell& shell, bool withKiosks, const char* selected) {
    storeSample(*shell.context().services->settings, withKiosks);
    auto pane = std::make_unique<DevicesPane>(PaneContext::from(shell.context()));
    if (selected) pane->select(selected);
    return pane;
}

}  // namespace

void devicesSample(AppState& state) {
    // One reading of the clock serves all three sessions, so their ages differ by exactly the
    // given seconds.
    const auto now = systemClock()->now();
    state.setKioskSessions({{"Kiosk-Front-Counter", reported("Kiosk-Front-Counter", now - seconds(2))},
                            {"Kiosk-Patio", reported("Kiosk-Patio", now - seconds(5))},
                            {"Kiosk-Lobby", reported("Kiosk-Lobby", now - seconds(7200))}});
}

// Clears the live side only; devicesEmpty clears the stored side.
void noKiosksSample(AppState& state) { state.setKioskSessions({}); }

// This kiosk reported two seconds ago and overrides two of the fleet's settings while the fleet
// lock is on.
std::unique_ptr<QWidget> devicesOnlineLocked(DesktopShell& shell, QWidget*&) {
    return devicesPane(shell, true, "Kiosk-Front-Counter");
}

// Picks the kiosk whose last report is two hours old; it has a single override.
std::unique_ptr<QWidget> devicesOffline(DesktopShell& shell, QWidget*&) { return devicesPane(shell, true, "Kiosk-Lobby"); }

std::unique_ptr<QWidget> devicesEmpty(DesktopShell& shell, QWidget*&) { return devicesPane(shell, false, nullptr); }

}  // namespace mevo::screenshots
