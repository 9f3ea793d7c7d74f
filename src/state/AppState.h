#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "models/DiagnosticsReport.h"
#include "models/KioskSessionReport.h"
#include "models/OrderRecords.h"
#include "models/RemotePrintJobSummary.h"
#include "models/RemotePrintStatus.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "state/AppStateRecords.h"
#include "state/ImageBytes.h"
#include "state/PropertyObservers.h"

namespace mevo {

// The one live picture of the running system: server status, request log, kiosks, carts,
// print counts, remote printing and one row per watched service. Nothing in it is kept
// across launches.
//
// It belongs to the main loop: every read, write and operation runs there (asserted in
// debug builds). Other threads post their updates to the main loop and wait only for reads;
// the one exception is statusFigures(), a snapshot any thread may take without waiting.
//
// Observation: each property is observed on its own and its observers are told after each
// change. For comparable properties a write of the same value tells nobody; requestLog,
// kioskSessions, kioskScreenshots, lastCart, cartBursts and serviceStatuses tell on every
// write. An operation tells once per change it makes, so recordRequest past the cap tells
// twice (append, trim), while recordRequests tells once for its whole batch.
class AppState {
public:
    using LogEntry = RequestLogEntry;
    using ServiceStatus = mevo::ServiceStatus;
    using HealthLevel = mevo::HealthLevel;
    using KioskSession = mevo::KioskSession;
    using KioskScreenshot = mevo::KioskScreenshot;
    using LastCart = mevo::LastCart;

    enum class Property {
        isRunning,
        databaseFailed,
        port,
        connectedClients,
        imageCacheSizeBytes,
        startTime,
        requestLog,
        printCountsByKiosk,
        printCountsDate,
        kioskSessions,
        kioskScreenshots,
        localKioskIds,
        watchedKiosks,
        lastCart,
        cartBursts,
        remotePrintStatus,
        remotePrintJobsProcessed,
        remotePrintLastPoll,
        remotePrintLastError,
        remotePrintLastJob,
        serviceStatuses,
        totalRestartCount,
    };

    static constexpr std::size_t kRequestLogCapacity = 500;
    // Sessions and carts are kept for at most this many kiosk ids, the one heard from longest
    // ago dropped first; a real fleet never comes near.
    static constexpr std::size_t kMaxKiosks = 1000;
    static constexpr std::size_t kDefaultScreenshotBudgetBytes = 256 * 1024 * 1024;

    // Owned by the constructing thread until adoptCurrentThread() hands it to another.
    explicit AppState(std::shared_ptr<const Clock> clock = systemClock());
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // The main loop calls this once, first, on its own thread.
    void adoptCurrentThread();

    [[nodiscard]] Subscription observe(Property property, std::function<void()> observer);

    // Server status.
    bool isRunning() const;
    void setIsRunning(bool value);
    bool databaseFailed() const;
    void setDatabaseFailed(bool value);
    std::uint16_t port() const;
    void setPort(std::uint16_t value);
    int connectedClients() const;
    void setConnectedClients(int value);
    std::int64_t imageCacheSizeBytes() const;
    void setImageCacheSizeBytes(std::int64_t value);
    std::optional<Clock::TimePoint> startTime() const;
    void setStartTime(std::optional<Clock::TimePoint> value);

    // Request log: the newest requests, oldest first, at most kRequestLogCapacity.
    const std::deque<LogEntry>& requestLog() const;
    void setRequestLog(std::deque<LogEntry> value);
    void recordRequest(const std::string& method, const std::string& path, int statusCode);
    // Answered requests gathered off the main loop, oldest first, with the times they were
    // answered: appended as one write (observers hear once, the cap included). Ids are given
    // here.
    void recordRequests(std::vector<LogEntry> entries);

    // What the kiosk status reply shows of this state: published by the main loop whenever the
    // print counts or the start time change, readable from any thread without waiting.
    std::shared_ptr<const StatusFigures> statusFigures() const;

    // Service rows, in registration order. Every operation ignores an id without a row,
    // except that recordRestart still counts the restart in the total.
    const std::vector<ServiceStatus>& serviceStatuses() const;
    const ServiceStatus* serviceStatus(const std::string& id) const;
    void setServiceStatuses(std::vector<ServiceStatus> value);
    std::int64_t totalRestartCount() const;
    void setTotalRestartCount(std::int64_t value);
    void registerServices();
    void setServiceState(const std::string& id, bool alive, const std::string& label);
    void recordActivity(const std::string& id, const std::optional<std::string>& label = std::nullopt);
    void recordError(const std::string& id, const std::optional<std::string>& message = std::nullopt);
    void recordRestart(const std::string& id);
    void applyProcessStatus(const diagnostics::Report& report);
    int servicesUpCount() const;
    int servicesMonitoredCount() const;
    HealthLevel overallHealth() const;

    // Kiosk live state. Sessions and screenshots are only ever replaced, never removed.
    const std::map<std::string, KioskSession>& kioskSessions() const;
    void setKioskSessions(std::map<std::string, KioskSession> value);
    const std::map<std::string, KioskScreenshot>& kioskScreenshots() const;
    void setKioskScreenshots(std::map<std::string, KioskScreenshot> value);
    const std::set<std::string>& localKioskIds() const;
    void setLocalKioskIds(std::set<std::string> value);
    const std::map<std::string, Clock::TimePoint>& watchedKiosks() const;
    void setWatchedKiosks(std::map<std::string, Clock::TimePoint> value);
    void setWatchedKiosk(const std::string& kioskId, Clock::TimePoint time);
    void updateKioskSession(const KioskSessionReport& report);
    void addConnectingSession(const std::string& kioskId);
    void noteLocalKiosk(const std::string& kioskId, const std::optional<std::string>& remoteAddress);
    // Keeps every kiosk's latest screenshot within the screenshot budget: past it the
    // screenshots updated longest ago are dropped (their sessions stay).
    void setScreenshot(const std::string& kioskId, ImageBytes data);
    void setScreenshotBudgetBytes(std::size_t bytes);
    void clearWatchedKiosks();
    int mirrorIntervalMs(const std::string& kioskId) const;

    // Carts.
    const std::optional<LastCart>& lastCart() const;
    void setLastCart(std::optional<LastCart> value);
    void recordCartJob(const std::string& kioskId, const std::optional<std::string>& code, const std::string& photoId,
                       const std::string& packageId, ImageBytes photo);
    // Publishes an order, as handed to the job service (its items filtered), as the last cart
    // in one turn: ends the kiosk's burst, then sets lastCart. `kioskId` is the order's, or
    // empty when it names none.
    void recordOrderCart(const std::string& kioskId, const OrderRequest& order, std::vector<ImageBytes> thumbnails);

    // Print counts of the day in printCountsDate. The day rolls over only when a count is
    // added or merged, so yesterday's counts stay visible until the first job of today.
    const std::map<std::string, std::int64_t>& printCountsByKiosk() const;
    void setPrintCountsByKiosk(std::map<std::string, std::int64_t> value);
    const std::string& printCountsDate() const;
    void setPrintCountsDate(std::string value);
    void incrementPrintCount(const std::string& kioskId);
    void mergePrintCounts(const std::map<std::string, std::int64_t>& counts);
    std::int64_t totalPrintCount() const;

    // Remote printing, written by the remote print service.
    RemotePrintStatus remotePrintStatus() const;
    void setRemotePrintStatus(RemotePrintStatus value);
    std::int64_t remotePrintJobsProcessed() const;
    void setRemotePrintJobsProcessed(std::int64_t value);
    std::optional<Clock::TimePoint> remotePrintLastPoll() const;
    void setRemotePrintLastPoll(std::optional<Clock::TimePoint> value);
    const std::optional<std::string>& remotePrintLastError() const;
    void setRemotePrintLastError(std::optional<std::string> value);
    const std::optional<RemotePrintJobSummary>& remotePrintLastJob() const;
    void setRemotePrintLastJob(std::optional<RemotePrintJobSummary> value);

private:
    // Print jobs of one kiosk sent in quick succession for one code.
    struct CartBurst {
        std::optional<std::string> code;
        std::vector<std::string> photoIds;
        std::vector<ImageBytes> photos;
        std::vector<std::string> packageOrder;
        std::map<std::string, std::int64_t> packageCounts;
        Clock::TimePoint lastJobAt;
    };

    void requireOwner() const;
    void changed(Property property) const;
    void publishStatusFigures() const;
    void trimRequestLog();
    // Stores and tells only when the value differs.
    template <typename T>
    void assignIfChanged(T& field, T value, Property property) {
        requireOwner();
        if (field == value) return;
        field = std::move(value);
        changed(property);
    }
    // Applies one change to a row and tells; false when there is no such row.
    bool changeRow(const std::string& id, const std::function<void(ServiceStatus&)>& change);
    void rollPrintCountsOver();
    bool keepScreenshotsWithinBudget();  // true when one was dropped

    std::shared_ptr<const Clock> clock_;
    std::atomic<std::thread::id> owner_;
    PropertyObservers observers_;
    UuidSource requestIds_;
    mutable std::mutex statusFiguresMutex_;
    mutable std::shared_ptr<const StatusFigures> statusFigures_;  // guarded by statusFiguresMutex_

    bool isRunning_ = false;
    bool databaseFailed_ = false;
    std::uint16_t port_ = 0;
    int connectedClients_ = 0;
    std::int64_t imageCacheSizeBytes_ = 0;
    std::optional<Clock::TimePoint> startTime_;
    std::deque<LogEntry> requestLog_;
    std::map<std::string, std::int64_t> printCountsByKiosk_;
    std::string printCountsDate_;
    std::map<std::string, KioskSession> kioskSessions_;
    std::map<std::string, KioskScreenshot> kioskScreenshots_;
    std::size_t screenshotBudgetBytes_ = kDefaultScreenshotBudgetBytes;
    std::set<std::string> localKioskIds_;
    std::map<std::string, Clock::TimePoint> watchedKiosks_;
    std::optional<LastCart> lastCart_;
    std::map<std::string, CartBurst> cartBursts_;
    RemotePrintStatus remotePrintStatus_ = RemotePrintStatus::idle;
    std::int64_t remotePrintJobsProcessed_ = 0;
    std::optional<Clock::TimePoint> remotePrintLastPoll_;
    std::optional<std::string> remotePrintLastError_;
    std::optional<RemotePrintJobSummary> remotePrintLastJob_;
    std::vector<ServiceStatus> serviceStatuses_;
    std::int64_t totalRestartCount_ = 0;
};

}  // namespace mevo
