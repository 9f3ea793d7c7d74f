/*
 * Maintains the table of service rows and derives the overall health from it. registerServices
 * fills the table from kRows; after that, state, activity, errors and restarts reach a row by its
 * id through changeRow, which also announces the change. applyProcessStatus translates a
 * diagnostics report into the network, rendex and spoolwick rows. The counts and overallHealth
 * share one filter, counted(), so they agree on which rows matter.
 */
#include <algorithm>

#include "state/AppState.h"

namespace mevo {
namespace {

// The fixed part of a row, known at compile time; registerServices copies it into a ServiceStatus,
// whose other fields start at their defaults.
struct RowSpec {
    const char* id;
    const char* displayName;
    const char* icon;
    bool restartable;
};

// Registration order is display order.
constexpr RowSpec kRows[] = {
    {"httpServer", "HTTP Server", "server.rack", true},
    {"database", "Database", "cylinder", true},
    {"heartbeat", "Heartbeat", "heart.fill", true},
    {"credentials", "Credentials", "key.fill", true},
    {"remotePrint", "Remote Prints", "printer", true},
    {"imageIndex", "Image Index", "photo.stack", true},
    {"catalog", "Catalog", "folder", true},
    {"imageSync", "Image Sync", "arrow.triangle.2.circlepath", true},
    {"network", "Network", "wifi", false},
    {"rendex", "ZEMA-Rendex", "gearshape.2", false},
    {"spoolwick", "Spoolwick", "printer.dotmatrix", false},
};

// Folder sync is optional: shown, but never held against the system's health.
constexpr const char* kOptionalRow = "imageSync";

// Of the eleven rows in kRows, eight are restartable; leaving out imageSync makes seven that
// count. The network, rendex and spoolwick rows are shown but never affect health.
bool counted(const ServiceStatus& row) { return row.restartable && row.id != kOptionalRow; }

// "Running", "Running · 3 pending" or "Not running" for a sibling application.
std::string processLabel(const diagnostics::Report& report, std::string_view bundleId, std::string_view probeLabel,
                         const char* countWords, bool& running) {
    const auto process = std::find_if(report.processes.begin(), report.processes.end(),
                                      [&](const diagnostics::ProcessStatus& p) { return p.bundleId == bundleId; });
    // Set before the first return, so the caller gets a valid flag whichever label comes back.
    running = process != report.processes.end() && process->isRunning;
    if (!running) return "Not running";
    const auto probe = std::find_if(report.files.begin(), report.files.end(),
                                    [&](const diagnostics::FileProbe& f) { return f.label == probeLabel; });
    // Without a matching probe or a count, the label stays at plain "Running" rather than claiming
    // zero items.
    if (probe == report.files.end() || !probe->itemCount) return "Running";
    return "Running \u00b7 " + std::to_string(*probe->itemCount) + countWords;
}

}  // namespace

const std::vector<ServiceStatus>& AppState::serviceStatuses() const {
    requireOwner();
    return serviceStatuses_;
}

// Null for an unknown id. The pointer goes into the vector itself, so do not keep it across
// registerServices or setServiceStatuses, which may move or replace the rows.
const ServiceStatus* AppState::serviceStatus(const std::string& id) const {
    requireOwner();
    const auto it = std::find_if(serviceStatuses_.begin(), serviceStatuses_.end(),
                                 [&](const ServiceStatus& row) { return row.id == id; });
    return it == serviceStatuses_.end() ? nullptr : &*it;
}

void AppState::setServiceStatuses(std::vector<ServiceStatus> value) {
    requireOwner();
    serviceStatuses_ = std::move(value);
    changed(Property::serviceStatuses);
}

std::int64_t AppState::totalRestartCount() const {
    requireOwner();
    return totalRestartCount_;
}

void AppState::setTotalRestartCount(std::int64_t value) {
    assignIfChanged(totalRestartCount_, value, Property::totalRestartCount);
}

// The single path for editing one row. An unknown id returns false and announces nothing, which
// callers use to stop early. A known id announces on each call, even when the change wrote the
// value already there.
bool AppState::changeRow(const std::string& id, const std::function<void(ServiceStatus&)>& change) {
    requireOwner();
    const auto it = std::find_if(serviceStatuses_.begin(), serviceStatuses_.end(),
                                 [&](const ServiceStatus& row) { return row.id == id; });
    if (it == serviceStatuses_.end()) return false;
    change(*it);
    changed(Property::serviceStatuses);
    return true;
}

void AppState::registerServices() {
    requireOwner();
    for (const auto& spec : kRows) {
        ServiceStatus row;
        row.id = spec.id;
        row.displayName = spec.displayName;
        row.icon = spec.icon;
        row.restartable = spec.restartable;
        const auto it = std::find_if(serviceStatuses_.begin(), serviceStatuses_.end(),
                                     [&](const ServiceStatus& existing) { return existing.id == row.id; });
        // Safe to repeat without duplicating rows: a known id is overwritten in place and keeps
        // its position, but its liveness, restart count, errors and activity go back to defaults.
        // Rows with ids outside kRows are left alone.
        if (it == serviceStatuses_.end()) {
            serviceStatuses_.push_back(std::move(row));
        } else {
            *it = std::move(row);
        }
        // Inside the loop, so one call announces once per row, eleven times in all.
        changed(Property::serviceStatuses);
    }
}

void AppState::setServiceState(const std::string& id, bool alive, const std::string& label) {
    // The first change doubles as the existence check. Each field is a separate change, so a known
    // id produces three announcements, liveness first and time last.
    if (!changeRow(id, [&](ServiceStatus& row) { row.isAlive = alive; })) return;
    changeRow(id, [&](ServiceStatus& row) { row.lastActivityLabel = label; });
    changeRow(id, [&](ServiceStatus& row) { row.lastActivityTime = clock_->now(); });
}

void AppState::recordActivity(const std::string& id, const std::optional<std::string>& label) {
    if (!changeRow(id, [](ServiceStatus& row) { row.isAlive = true; })) return;
    changeRow(id, [&](ServiceStatus& row) { row.lastActivityTime = clock_->now(); });
    // Without a label the previous one stays, while the activity time still moves on.
    if (label) changeRow(id, [&](ServiceStatus& row) { row.lastActivityLabel = *label; });
}

void AppState::recordError(const std::string& id, const std::optional<std::string>& message) {
    if (!changeRow(id, [](ServiceStatus& row) { row.isAlive = false; })) return;
    // A failure without a message marks the row down but keeps the earlier error text and its time
    // together.
    if (!message) return;
    changeRow(id, [&](ServiceStatus& row) { row.lastError = *message; });
    changeRow(id, [&](ServiceStatus& row) { row.lastErrorTime = clock_->now(); });
}

void AppState::recordRestart(const std::string& id) {
    changeRow(id, [](ServiceStatus& row) { ++row.restartCount; });
    // The total is independent of the rows: it rises even for an unknown id, and registerServices
    // does not reset it.
    setTotalRestartCount(totalRestartCount_ + 1);
}

void AppState::applyProcessStatus(const diagnostics::Report& report) {
    requireOwner();
    const auto& network = report.network;
    std::string networkLabel = "No connection";
    if (network.isConnected) {
        networkLabel = std::string(diagnostics::networkInterfaceName(network.interface)) +
                       (network.internetReachable ? " \u00b7 Internet OK" : " \u00b7 No internet");
    }
    // Only the connection decides liveness. A connected network without internet stays alive and
    // says so in its label.
    setServiceState("network", network.isConnected, networkLabel);

    bool running = false;
    // The label is computed in its own statement because the call also writes running. Nesting it
    // in setServiceState's arguments would leave open whether running is read before or after
    // that.
    auto label = processLabel(report, diagnostics::kRendexBundleId, diagnostics::kRendexBacklogProbeLabel, " pending",
                              running);
    setServiceState("rendex", running, label);
    label = processLabel(report, diagnostics::kSpoolwickBundleId, diagnostics::kSpoolwickQueueProbeLabel, " in queue",
                         running);
    setServiceState("spoolwick", running, label);
}

int AppState::servicesUpCount() const {
    requireOwner();
    return static_cast<int>(std::count_if(serviceStatuses_.begin(), serviceStatuses_.end(),
                                          [](const ServiceStatus& row) { return counted(row) && row.isAlive; }));
}

int AppState::servicesMonitoredCount() const {
    requireOwner();
    return static_cast<int>(std::count_if(serviceStatuses_.begin(), serviceStatuses_.end(), counted));
}

HealthLevel AppState::overallHealth() const {
    requireOwner();
    // These two conditions outrank the rows, so a stopped server is a systemError even if each row
    // is alive.
    if (databaseFailed_ || !isRunning_) return HealthLevel::systemError;
    // One counted row down is enough for degraded. With only imageSync or network down the result
    // stays operational, as it does with an empty table.
    const bool anyDown = std::any_of(serviceStatuses_.begin(), serviceStatuses_.end(),
                                     [](const ServiceStatus& row) { return counted(row) && !row.isAlive; });
    return anyDown ? HealthLevel::degraded : HealthLevel::operational;
}

}  // namespace mevo
