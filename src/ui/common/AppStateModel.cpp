/*
 * Carries copies of AppState's properties from the main loop to the UI thread. The Bridge observes
 * the state, copies a changed property and queues a closure that writes the copy into the model's
 * snapshot and emits changed(). It then posts back to the main loop to free that property for its
 * next delivery. Changes asked for by views go the other way, through post(). A timer announces
 * the print counts again after local midnight, because their answer depends on the day.
 */
#include "ui/common/AppStateModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <array>
#include <ctime>
#include <numeric>

#include "platform/DateFormat.h"
#include "platform/MainLoop.h"

namespace mevo {

namespace {

// Sizes the flag arrays and bounds the subscription loop. It relies on totalRestartCount being the
// last enumerator: a property added after it would not be subscribed.
constexpr std::size_t kPropertyCount = static_cast<std::size_t>(AppState::Property::totalRestartCount) + 1;

using Apply = std::function<void(AppStateSnapshot&)>;

// The property's own copy, and the health figures that follow from it.
Apply withHealth(const AppState& state, Apply own) {
    // The captures read the state now, on the main loop; the returned closure only writes these
    // copies, so it can run on the UI thread without touching AppState.
    return [own = std::move(own), health = state.overallHealth(), up = state.servicesUpCount(),
            monitored = state.servicesMonitoredCount()](AppStateSnapshot& s) {
        own(s);
        s.overallHealth = health;
        s.servicesUpCount = up;
        s.servicesMonitoredCount = monitored;
    };
}

// A copy of one property, made on the main loop, that sets the snapshot's field on the UI
// thread.
Apply capture(const AppState& state, AppState::Property property) {
    using P = AppState::Property;
    switch (property) {
        case P::isRunning: return withHealth(state, [v = state.isRunning()](AppStateSnapshot& s) { s.isRunning = v; });
        case P::databaseFailed:
            return withHealth(state, [v = state.databaseFailed()](AppStateSnapshot& s) { s.databaseFailed = v; });
        case P::port: return [v = state.port()](AppStateSnapshot& s) { s.port = v; };
        case P::connectedClients: return [v = state.connectedClients()](AppStateSnapshot& s) { s.connectedClients = v; };
        case P::imageCacheSizeBytes:
            return [v = state.imageCacheSizeBytes()](AppStateSnapshot& s) { s.imageCacheSizeBytes = v; };
        case P::startTime: return [v = state.startTime()](AppStateSnapshot& s) { s.startTime = v; };
        case P::requestLog: return [v = state.requestLog()](AppStateSnapshot& s) { s.requestLog = v; };
        case P::printCountsByKiosk:
        case P::printCountsDate:
            // One delivery for both, so the counts are never judged by another day's stamp.
            return [v = state.printCountsByKiosk(), d = state.printCountsDate()](AppStateSnapshot& s) {
                s.printCountsByKiosk = v;
                s.printCountsDate = d;
            };
        case P::kioskSessions: return [v = state.kioskSessions()](AppStateSnapshot& s) { s.kioskSessions = v; };
        case P::kioskScreenshots: return [v = state.kioskScreenshots()](AppStateSnapshot& s) { s.kioskScreenshots = v; };
        case P::localKioskIds: return [v = state.localKioskIds()](AppStateSnapshot& s) { s.localKioskIds = v; };
        case P::watchedKiosks: return [v = state.watchedKiosks()](AppStateSnapshot& s) { s.watchedKiosks = v; };
        case P::lastCart: return [v = state.lastCart()](AppStateSnapshot& s) { s.lastCart = v; };
        case P::cartBursts: return {};  // internal to the state
        case P::remotePrintStatus: return [v = state.remotePrintStatus()](AppStateSnapshot& s) { s.remotePrintStatus = v; };
        case P::remotePrintJobsProcessed:
            return [v = state.remotePrintJobsProcessed()](AppStateSnapshot& s) { s.remotePrintJobsProcessed = v; };
        case P::remotePrintLastPoll:
            return [v = state.remotePrintLastPoll()](AppStateSnapshot& s) { s.remotePrintLastPoll = v; };
        case P::remotePrintLastError:
            return [v = state.remotePrintLastError()](AppStateSnapshot& s) { s.remotePrintLastError = v; };
        case P::remotePrintLastJob:
            return [v = state.remotePrintLastJob()](AppStateSnapshot& s) { s.remotePrintLastJob = v; };
        case P::serviceStatuses:
            return withHealth(state, [v = state.serviceStatuses()](AppStateSnapshot& s) { s.serviceStatuses = v; });
        case P::totalRestartCount: return [v = state.totalRestartCount()](AppStateSnapshot& s) { s.totalRestartCount = v; };
    }
    return {};
}

}  // namespace

// The main loop's side. Its flags are touched on the main loop only; `model` only on the UI
// thread.
struct AppStateModel::Bridge : std::enable_shared_from_this<Bridge> {
    MainLoop& mainLoop;
    std::shared_ptr<AppState> state;
    QPointer<AppStateModel> model;
    std::vector<Subscription> subscriptions;
    std::array<bool, kPropertyCount> inFlight{};
    std::array<bool, kPropertyCount> stale{};

    Bridge(MainLoop& loop, std::shared_ptr<AppState> appState, AppStateModel* owner)
        : mainLoop(loop), state(std::move(appState)), model(owner) {}

    void subscribe() {
        // The observers hold the bridge weakly, so being subscribed doesn't by itself keep it
        // alive.
        std::weak_ptr<Bridge> weak = weak_from_this();
        for (std::size_t i = 0; i < kPropertyCount; ++i) {
            const auto property = static_cast<Property>(i);
            // An empty closure marks a property that is not delivered, such as cartBursts. The
            // copy made for this test is thrown away.
            if (!capture(*state, property)) continue;
            subscriptions.push_back(state->observe(property, [weak, property] {
                if (auto self = weak.lock()) self->observed(property);
            }));
            observed(property);  // the current value
        }
    }

    void observed(Property property) {
        const auto index = static_cast<std::size_t>(property);
        // If the port changes to 1, 2 and 3 while the delivery of 1 is under way, 2 and 3 only set
        // the flag. arrived() then copies the state afresh and sends 3; 2 is never delivered.
        if (inFlight[index]) {
            stale[index] = true;
            return;
        }
        inFlight[index] = true;
        // Queued to the application object, not to the model, which the UI thread may be
        // destroying at this moment. Whether the model still exists is asked only inside the
        // closure, on the thread that owns it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = shared_from_this(), property, apply = capture(*state, property)] {
                // The loop is given to the model and outlives only it: once the model has
                // gone, a delivery still queued may find the loop gone too.
                if (!self->model) return;
                self->model->deliver(property, apply);
                // The flags belong to the main loop, so the arrival is posted there instead of
                // being recorded here.
                self->mainLoop.post([self, property] { self->arrived(property); });
            },
            Qt::QueuedConnection);
    }

    void arrived(Property property) {
        const auto index = static_cast<std::size_t>(property);
        // Must be cleared before observed() is called below, which would otherwise only mark the
        // property stale again and send nothing.
        inFlight[index] = false;
        // The list is empty once the model's destructor has had it cleared; no further copy is
        // made then.
        if (subscriptions.empty() || !stale[index]) return;
        stale[index] = false;
        observed(property);
    }
};

AppStateModel::AppStateModel(MainLoop& mainLoop, std::shared_ptr<AppState> state, std::shared_ptr<const Clock> clock,
                             QObject* parent)
    : QObject(parent), bridge_(std::make_shared<Bridge>(mainLoop, std::move(state), this)), clock_(std::move(clock)) {
    setObjectName("AppStateModel");
    midnight_.setSingleShot(true);
    // The snapshot hasn't changed at this point, but printCountsByKiosk() now compares it with a
    // new day. The timer is single-shot and set afresh each time, since a day with a clock change
    // isn't 24 hours long.
    connect(&midnight_, &QTimer::timeout, this, [this] {
        Q_EMIT changed(Property::printCountsByKiosk);
        scheduleMidnight();
    });
    scheduleMidnight();
    mainLoop.post([bridge = bridge_] { bridge->subscribe(); });
}

AppStateModel::~AppStateModel() {
    // The closure shares ownership of the bridge, so the bridge outlives the model until the
    // subscriptions are dropped on the loop that made them.
    bridge_->mainLoop.post([bridge = bridge_] { bridge->subscriptions.clear(); });
}

std::map<std::string, std::int64_t> AppStateModel::printCountsByKiosk() const {
    // Both stamps are compared as text, so the state must date its counts in the format used here.
    if (snapshot_.printCountsDate != dayStampFormatter().format(clock_->now())) return {};
    return snapshot_.printCountsByKiosk;
}

std::int64_t AppStateModel::totalPrintCount() const {
    const auto counts = printCountsByKiosk();
    // The 64-bit start value sets the type of the running sum; a plain 0 would narrow it to int at
    // each step.
    return std::accumulate(counts.begin(), counts.end(), std::int64_t{0},
                           [](std::int64_t sum, const auto& entry) { return sum + entry.second; });
}

// The pointer leads into the snapshot, so it holds only until the next delivery of
// serviceStatuses; don't store it.
const ServiceStatus* AppStateModel::serviceStatus(const std::string& id) const {
    for (const auto& row : snapshot_.serviceStatuses) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

void AppStateModel::post(std::function<void(AppState&)> change) {
    // The closure owns a share of the state and doesn't refer to the model, so a change already
    // posted still runs after the model has gone.
    bridge_->mainLoop.post([state = bridge_->state, change = std::move(change)] { change(*state); });
}

void AppStateModel::deliver(Property property, const std::function<void(AppStateSnapshot&)>& apply) {
    // Applied before the signal, so a directly connected slot reads the new value.
    apply(snapshot_);
    Q_EMIT changed(property);
}

void AppStateModel::scheduleMidnight() {
    const std::time_t now = Clock::TimePoint::clock::to_time_t(clock_->now());
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // mktime normalises the date: 31 January becomes day 32, which it turns into 1 February.
    local.tm_mday += 1;
    // Lets mktime work out whether summer time applies at that midnight; today's flag could put
    // the result an hour off when the clocks change.
    local.tm_isdst = -1;
    const std::time_t next = std::mktime(&local);
    // At 23:59:30 the wait is 30 seconds, and the timer is set for 31. The clock is read a second
    // time here, so the wait can come out negative if midnight has just passed; the lower bound of
    // 0 covers that.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::TimePoint::clock::from_time_t(next) - clock_->now());
    // A second past midnight, so the clock's day has surely turned.
    midnight_.start(std::max<std::chrono::milliseconds>(wait, std::chrono::milliseconds(0)) + std::chrono::seconds(1));
}

}  // namespace mevo
