/*
 * Keeps what the app state knows about each kiosk: its latest session, its screenshot, when it was
 * last watched, and whether it runs on this machine. Reports and uploads replace a kiosk's whole
 * entry, stamp it with the injected clock, trim the map, and then announce the property through
 * changed(). That stamp decides which entries count as oldest when space runs out. The watch times
 * feed mirrorIntervalMs, which picks how often a kiosk should be mirrored.
 */
#include <algorithm>
#include <chrono>

#include "platform/LoopbackAddress.h"
#include "state/AppState.h"
#include "state/KeepNewest.h"

namespace mevo {

// Hands out a reference to the live map, not a snapshot, so later updates show through it and
// erased entries leave references to them dangling.
const std::map<std::string, KioskSession>& AppState::kioskSessions() const {
    requireOwner();
    return kioskSessions_;
}

void AppState::setKioskSessions(std::map<std::string, KioskSession> value) {
    requireOwner();
    kioskSessions_ = std::move(value);
    changed(Property::kioskSessions);
}

const std::map<std::string, KioskScreenshot>& AppState::kioskScreenshots() const {
    requireOwner();
    return kioskScreenshots_;
}

// KioskScreenshot has no operator==, so old and new maps cannot be compared and each call
// announces a change.
void AppState::setKioskScreenshots(std::map<std::string, KioskScreenshot> value) {
    requireOwner();
    kioskScreenshots_ = std::move(value);
    changed(Property::kioskScreenshots);
}

const std::set<std::string>& AppState::localKioskIds() const {
    requireOwner();
    return localKioskIds_;
}

void AppState::setLocalKioskIds(std::set<std::string> value) {
    assignIfChanged(localKioskIds_, std::move(value), Property::localKioskIds);
}

const std::map<std::string, Clock::TimePoint>& AppState::watchedKiosks() const {
    requireOwner();
    return watchedKiosks_;
}

void AppState::setWatchedKiosks(std::map<std::string, Clock::TimePoint> value) {
    assignIfChanged(watchedKiosks_, std::move(value), Property::watchedKiosks);
}

void AppState::setWatchedKiosk(const std::string& kioskId, Clock::TimePoint time) {
    requireOwner();
    const auto it = watchedKiosks_.find(kioskId);
    // Writing the same time again changes nothing and stays silent.
    if (it != watchedKiosks_.end() && it->second == time) return;
    watchedKiosks_[kioskId] = time;
    changed(Property::watchedKiosks);
}

void AppState::updateKioskSession(const KioskSessionReport& report) {
    requireOwner();
    // Replaces the entry outright, including a placeholder left by addConnectingSession.
    kioskSessions_[report.kioskId] =
        KioskSession{report.kioskId, report.code, report.screen, report.items, report.total, clock_->now()};
    keepNewest(kioskSessions_, kMaxKiosks, [](const KioskSession& session) { return session.updatedAt; });
    changed(Property::kioskSessions);
}

void AppState::addConnectingSession(const std::string& kioskId) {
    requireOwner();
    // An existing session wins over the placeholder, so a reconnecting kiosk keeps its code, items
    // and total.
    if (kioskSessions_.count(kioskId)) return;
    kioskSessions_[kioskId] = KioskSession{kioskId, std::nullopt, "connecting", {}, 0, clock_->now()};
    keepNewest(kioskSessions_, kMaxKiosks, [](const KioskSession& session) { return session.updatedAt; });
    changed(Property::kioskSessions);
}

void AppState::noteLocalKiosk(const std::string& kioskId, const std::optional<std::string>& remoteAddress) {
    requireOwner();
    if (!isLoopbackAddress(remoteAddress)) return;
    // Every insertion tells, even of an id already there: the views treat it as "seen again".
    localKioskIds_.insert(kioskId);
    changed(Property::localKioskIds);
}

void AppState::setScreenshot(const std::string& kioskId, ImageBytes data) {
    requireOwner();
    kioskScreenshots_[kioskId] = KioskScreenshot{std::move(data), clock_->now()};
    keepScreenshotsWithinBudget();
    changed(Property::kioskScreenshots);
}

void AppState::setScreenshotBudgetBytes(std::size_t bytes) {
    requireOwner();
    screenshotBudgetBytes_ = bytes;
    if (keepScreenshotsWithinBudget()) changed(Property::kioskScreenshots);
}

// Returns whether anything was dropped and leaves the announcement to the caller. A total equal to
// the budget is allowed. With a budget of 100 and images of 40, 50 and 30 from oldest to newest,
// the total of 120 loses the 40 and stops at 80. One image larger than the budget ends up dropped
// itself.
bool AppState::keepScreenshotsWithinBudget() {
    std::size_t total = 0;
    for (const auto& [id, screenshot] : kioskScreenshots_) total += screenshot.data ? screenshot.data->size() : 0;
    bool dropped = false;
    while (total > screenshotBudgetBytes_ && !kioskScreenshots_.empty()) {
        const auto oldest = std::min_element(kioskScreenshots_.begin(), kioskScreenshots_.end(), [](const auto& a, const auto& b) {
            return a.second.updatedAt < b.second.updatedAt;
        });
        // Subtract before erasing, because erase invalidates the iterator. An entry without an
        // image counts as 0 both here and in the sum, so the unsigned total cannot wrap.
        total -= oldest->second.data ? oldest->second.data->size() : 0;
        kioskScreenshots_.erase(oldest);
        dropped = true;
    }
    return dropped;
}

void AppState::clearWatchedKiosks() { setWatchedKiosks({}); }

int AppState::mirrorIntervalMs(const std::string& kioskId) const {
    requireOwner();
    constexpr int kWatchedMs = 300;
    constexpr int kIdleMs = 3000;
    // The monitor refreshes a watched kiosk's entry about once a second; four seconds of
    // silence means nobody is looking any more.
    constexpr std::chrono::duration<double> kWatchWindow(4.0);
    const auto it = watchedKiosks_.find(kioskId);
    if (it == watchedKiosks_.end()) return kIdleMs;
    // The comparison is strict: an entry 3.9 seconds old gives 300, one exactly 4 seconds old
    // gives 3000.
    return clock_->now() - it->second < kWatchWindow ? kWatchedMs : kIdleMs;
}

}  // namespace mevo
