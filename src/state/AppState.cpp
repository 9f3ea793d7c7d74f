/*
 * Implements the ownership check, the change notices, the cross-thread snapshot and the plain
 * properties of the live state, with its request log. A plain setter goes through assignIfChanged,
 * which checks the thread, compares, stores and then calls changed(). That call refreshes the
 * snapshot if the property is part of it and only then tells the observers. The request log skips
 * the comparison and calls changed() itself after each edit.
 */
#include "state/AppState.h"

#include <cassert>


namespace mevo {

// A null clock falls back to the system clock. The snapshot starts as an empty object, so
// statusFigures() has something to return before the first publish.
AppState::AppState(std::shared_ptr<const Clock> clock)
    : clock_(clock ? std::move(clock) : systemClock()),
      owner_(std::this_thread::get_id()),
      statusFigures_(std::make_shared<const StatusFigures>()) {}

// Makes no owner check, since the calling thread is usually not the owner yet. The owner is atomic
// because a call from a wrong thread reads it too.
void AppState::adoptCurrentThread() { owner_ = std::this_thread::get_id(); }

// The assert compiles to nothing under NDEBUG, and no lock stands behind it, so callers must keep
// to the owning thread themselves.
void AppState::requireOwner() const {
    assert(owner_.load() == std::this_thread::get_id() && "AppState is used off the main loop");
}

Subscription AppState::observe(Property property, std::function<void()> observer) {
    requireOwner();
    return observers_.add(static_cast<int>(property), std::move(observer));
}

// Call this after the new value is stored. The snapshot is published before the observers run, so
// one that reads statusFigures() finds the new figures.
void AppState::changed(Property property) const {
    if (property == Property::printCountsByKiosk || property == Property::startTime) publishStatusFigures();
    observers_.notify(static_cast<int>(property));
}

void AppState::publishStatusFigures() const {
    auto figures = std::make_shared<StatusFigures>();
    figures->printCountsByKiosk = printCountsByKiosk_;
    figures->printCountTotal = totalPrintCount();
    figures->startTime = startTime_;
    // The figures are built before the lock is taken, so readers wait only for the pointer swap. A
    // published object is replaced, not edited, so a reader still holding the old one sees it
    // unchanged.
    std::lock_guard lock(statusFiguresMutex_);
    statusFigures_ = std::move(figures);
}

// Makes no owner check, as other threads call it. The pointer is copied under the lock and keeps
// its snapshot alive after a newer one is published.
std::shared_ptr<const StatusFigures> AppState::statusFigures() const {
    std::lock_guard lock(statusFiguresMutex_);
    return statusFigures_;
}

bool AppState::isRunning() const {
    requireOwner();
    return isRunning_;
}
// This and the other one-line setters have no requireOwner() of their own because assignIfChanged
// calls it first.
void AppState::setIsRunning(bool value) { assignIfChanged(isRunning_, value, Property::isRunning); }

bool AppState::databaseFailed() const {
    requireOwner();
    return databaseFailed_;
}
void AppState::setDatabaseFailed(bool value) { assignIfChanged(databaseFailed_, value, Property::databaseFailed); }

std::uint16_t AppState::port() const {
    requireOwner();
    return port_;
}
void AppState::setPort(std::uint16_t value) { assignIfChanged(port_, value, Property::port); }

int AppState::connectedClients() const {
    requireOwner();
    return connectedClients_;
}
void AppState::setConnectedClients(int value) { assignIfChanged(connectedClients_, value, Property::connectedClients); }

std::int64_t AppState::imageCacheSizeBytes() const {
    requireOwner();
    return imageCacheSizeBytes_;
}
void AppState::setImageCacheSizeBytes(std::int64_t value) {
    assignIfChanged(imageCacheSizeBytes_, value, Property::imageCacheSizeBytes);
}

std::optional<Clock::TimePoint> AppState::startTime() const {
    requireOwner();
    return startTime_;
}
void AppState::setStartTime(std::optional<Clock::TimePoint> value) {
    assignIfChanged(startTime_, value, Property::startTime);
}

// Refers to the live log, which later recordings change; copy it to keep a fixed view.
const std::deque<AppState::LogEntry>& AppState::requestLog() const {
    requireOwner();
    return requestLog_;
}

// Entries keep the ids they come with, whereas recordRequests gives new ones.
void AppState::setRequestLog(std::deque<LogEntry> value) {
    requireOwner();
    requestLog_ = std::move(value);
    changed(Property::requestLog);
}

void AppState::recordRequest(const std::string& method, const std::string& path, int statusCode) {
    requireOwner();
    requestLog_.push_back(LogEntry{requestIds_.next(), clock_->now(), method, path, statusCode});
    changed(Property::requestLog);
    // With 500 entries held, the append makes 501 and the first notice shows all of them; the trim
    // then drops the oldest and the second notice shows 500.
    if (requestLog_.size() > kRequestLogCapacity) {
        trimRequestLog();
        changed(Property::requestLog);
    }
}

void AppState::recordRequests(std::vector<LogEntry> entries) {
    requireOwner();
    if (entries.empty()) return;
    // Only the newest entries of a batch larger than the log can stay.
    const auto skipped = entries.size() > kRequestLogCapacity ? entries.size() - kRequestLogCapacity : 0;
    // For a batch of 620, skipped is 120, so entries 120 to 619 are appended and the first 120 get
    // no id.
    for (auto entry = entries.begin() + static_cast<std::ptrdiff_t>(skipped); entry != entries.end(); ++entry) {
        entry->id = requestIds_.next();
        requestLog_.push_back(std::move(*entry));
    }
    // Trimmed before the notice, so observers see the log within its cap.
    trimRequestLog();
    changed(Property::requestLog);
}

void AppState::trimRequestLog() {
    // Without this check a shorter log would make end() minus the capacity point before begin().
    // At 503 entries the erase removes the first three, the oldest.
    if (requestLog_.size() <= kRequestLogCapacity) return;
    requestLog_.erase(requestLog_.begin(), requestLog_.end() - static_cast<std::ptrdiff_t>(kRequestLogCapacity));
}

RemotePrintStatus AppState::remotePrintStatus() const {
    requireOwner();
    return remotePrintStatus_;
}
void AppState::setRemotePrintStatus(RemotePrintStatus value) {
    assignIfChanged(remotePrintStatus_, value, Property::remotePrintStatus);
}

std::int64_t AppState::remotePrintJobsProcessed() const {
    requireOwner();
    return remotePrintJobsProcessed_;
}
void AppState::setRemotePrintJobsProcessed(std::int64_t value) {
    assignIfChanged(remotePrintJobsProcessed_, value, Property::remotePrintJobsProcessed);
}

std::optional<Clock::TimePoint> AppState::remotePrintLastPoll() const {
    requireOwner();
    return remotePrintLastPoll_;
}
void AppState::setRemotePrintLastPoll(std::optional<Clock::TimePoint> value) {
    assignIfChanged(remotePrintLastPoll_, value, Property::remotePrintLastPoll);
}

const std::optional<std::string>& AppState::remotePrintLastError() const {
    requireOwner();
    return remotePrintLastError_;
}
// An empty value clears the error; clearing it when none is held tells nobody.
void AppState::setRemotePrintLastError(std::optional<std::string> value) {
    assignIfChanged(remotePrintLastError_, std::move(value), Property::remotePrintLastError);
}

const std::optional<RemotePrintJobSummary>& AppState::remotePrintLastJob() const {
    requireOwner();
    return remotePrintLastJob_;
}
// The comparison in assignIfChanged needs equality on RemotePrintJobSummary; a summary equal to
// the held one causes no notice.
void AppState::setRemotePrintLastJob(std::optional<RemotePrintJobSummary> value) {
    assignIfChanged(remotePrintLastJob_, std::move(value), Property::remotePrintLastJob);
}

}  // namespace mevo
