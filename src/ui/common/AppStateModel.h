#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "state/AppState.h"

namespace mevo {

class MainLoop;

// The runtime state as the views see it: a copy of every AppState property, each replaced
// whole when the main loop reports a change. Views read it here and never touch AppState.
struct AppStateSnapshot {
    bool isRunning = false;
    bool databaseFailed = false;
    std::uint16_t port = 0;
    int connectedClients = 0;
    std::int64_t imageCacheSizeBytes = 0;
    std::optional<Clock::TimePoint> startTime;
    std::deque<RequestLogEntry> requestLog;
    // Raw: read today's counts through AppStateModel::printCountsByKiosk().
    std::map<std::string, std::int64_t> printCountsByKiosk;
    std::string printCountsDate;
    std::map<std::string, KioskSession> kioskSessions;
    std::map<std::string, KioskScreenshot> kioskScreenshots;
    std::set<std::string> localKioskIds;
    std::map<std::string, Clock::TimePoint> watchedKiosks;
    std::optional<LastCart> lastCart;
    RemotePrintStatus remotePrintStatus = RemotePrintStatus::idle;
    std::int64_t remotePrintJobsProcessed = 0;
    std::optional<Clock::TimePoint> remotePrintLastPoll;
    std::optional<std::string> remotePrintLastError;
    std::optional<RemotePrintJobSummary> remotePrintLastJob;
    std::vector<ServiceStatus> serviceStatuses;
    std::int64_t totalRestartCount = 0;
    // Worked out by the state on the main loop whenever isRunning, databaseFailed or
    // serviceStatuses is delivered, so the views never re-derive the rule.
    HealthLevel overallHealth = HealthLevel::systemError;
    int servicesUpCount = 0;
    int servicesMonitoredCount = 0;
};

// The bridge from the main loop's AppState to the UI thread. It subscribes to every property
// on the main loop and hands each change over by a queued delivery; while one delivery of a
// property is on its way, further changes only mark it, and one fresh copy follows once it
// has arrived. So a burst of changes costs the main loop a flag each, and the UI always ends
// on the last value. Lives on the UI thread; needs the application object.
class AppStateModel : public QObject {
    Q_OBJECT

public:
    using Property = AppState::Property;

    // Subscribes on the main loop (posted there); the current values arrive as the first
    // deliveries. `clock` decides what "today" is for the print counts.
    AppStateModel(MainLoop& mainLoop, std::shared_ptr<AppState> state, std::shared_ptr<const Clock> clock,
                  QObject* parent = nullptr);
    // Cancels the subscriptions on the main loop; an observer already running finds the
    // model gone and delivers nothing.
    ~AppStateModel() override;

    // The values last delivered (defaults before the first).
    const AppStateSnapshot& state() const { return snapshot_; }
    // Today's print counts by the clock: empty while the counts are dated another day (the
    // state rolls its counts over only at the next print), so after midnight yesterday's
    // total is not shown as today's.
    std::map<std::string, std::int64_t> printCountsByKiosk() const;
    std::int64_t totalPrintCount() const;
    // Now by the core's clock: the time the state's own stamps (kiosk reports) compare with.
    Clock::TimePoint now() const { return clock_->now(); }
    // The row of `id`, none when there is no such row.
    const ServiceStatus* serviceStatus(const std::string& id) const;

    // The wall clock the state runs on: what "today" is for the views that ask by day, and
    // what views measure ages by, as the state stamps them.
    const std::shared_ptr<const Clock>& clock() const { return clock_; }

    // Runs `change` on the main loop with the state; never waits.
    void post(std::function<void(AppState&)> change);

Q_SIGNALS:
    // After a delivery of `property`, and for printCountsByKiosk at local midnight too.
    void changed(mevo::AppState::Property property);

private:
    struct Bridge;
    friend struct Bridge;

    void deliver(Property property, const std::function<void(AppStateSnapshot&)>& apply);
    void scheduleMidnight();

    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<const Clock> clock_;
    AppStateSnapshot snapshot_;
    QTimer midnight_;
};

}  // namespace mevo
