/*
 * Mirrors the credential manager, which is used on the main loop, for widgets on the UI thread. A
 * shared Bridge observes the manager there, copies its state into a snapshot and queues that to
 * the UI thread, where deliver stores it and emits changed(). Requests go the other way as work
 * posted to the main loop, and do not touch the snapshot themselves. Weak references to the
 * manager, and a QPointer to the model, let either disappear while work is still queued.
 */
#include "ui/settings/CredentialsModel.h"

#include <QCoreApplication>
#include <QPointer>

#include "platform/MainLoop.h"
#include "services/credentials/CredentialManager.h"
#include "ui/common/AppStateModel.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

// Queued even when called on the UI thread, so `work` never runs inside the caller.
void onUiThread(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

}  // namespace

CredentialTabServices CredentialTabServices::from(const PaneContext& context) {
    return {.mainLoop = context.services.mainLoop,
            .manager = context.services.credentials,
            .tasks = context.tasks,
            .writer = context.settingsWriter,
            .settings = context.services.settings,
            .clock = context.model ? context.model->clock() : systemClock()};
}

// The main loop's side: its subscriptions are made and dropped there.
struct CredentialsModel::Bridge : std::enable_shared_from_this<Bridge> {
    // Weak, so an open view does not prolong the manager's life.
    std::weak_ptr<CredentialManager> manager;
    // Tested and used on the UI thread alone, where the model is destroyed; main loop code just
    // carries the Bridge that holds it.
    QPointer<CredentialsModel> model;
    std::vector<Subscription> subscriptions;

    void subscribe() {
        const auto manager = this->manager.lock();
        if (!manager) return;
        // The Bridge owns the subscriptions, so a strong capture in their callbacks would form a
        // cycle and keep it alive.
        std::weak_ptr<Bridge> weak = weak_from_this();
        for (const auto property : {CredentialManager::currentSetsProperty, CredentialManager::schedulesProperty,
                                    CredentialManager::selectedPipelineProperty}) {
            subscriptions.push_back(manager->observe(property, [weak] {
                if (auto self = weak.lock()) self->publish();
            }));
        }
        // Sends the initial state. Coming after the observers are in place, it leaves no gap in
        // which a change could be missed.
        publish();
    }

    // Copies all three values whichever one changed, so each snapshot is complete and replaces the
    // last whole.
    void publish() {
        const auto manager = this->manager.lock();
        if (!manager) return;
        CredentialsSnapshot snapshot{manager->currentSets(), manager->schedules(), manager->selectedPipeline()};
        onUiThread([self = shared_from_this(), snapshot = std::move(snapshot)]() mutable {
            if (self->model) self->model->deliver(std::move(snapshot));
        });
    }
};

CredentialsModel::CredentialsModel(MainLoop* mainLoop, std::weak_ptr<CredentialManager> manager, QObject* parent)
    : QObject(parent), mainLoop_(mainLoop), manager_(std::move(manager)) {
    // Without a loop or a live manager there is no Bridge, and the other methods take a null
    // `bridge_` as the sign to do nothing or report failure.
    if (!mainLoop_ || manager_.expired()) return;
    bridge_ = std::make_shared<Bridge>();
    bridge_->manager = manager_;
    bridge_->model = this;
    mainLoop_->post([bridge = bridge_] { bridge->subscribe(); });
}

CredentialsModel::~CredentialsModel() {
    // The captured pointer keeps the Bridge alive until the main loop has dropped its
    // subscriptions.
    if (bridge_) mainLoop_->post([bridge = bridge_] { bridge->subscriptions.clear(); });
}

void CredentialsModel::deliver(CredentialsSnapshot snapshot) {
    // Stored before the signal, so slots read the new state.
    snapshot_ = std::move(snapshot);
    Q_EMIT changed();
}

// Work is dropped silently if the manager has gone by the time it runs; callers get no answer.
void CredentialsModel::post(std::function<void(CredentialManager&)> work) {
    if (!bridge_) return;
    mainLoop_->post([weak = manager_, work = std::move(work)] {
        if (const auto manager = weak.lock()) work(*manager);
    });
}

void CredentialsModel::saveSet(CredentialSet set) {
    post([set = std::move(set)](CredentialManager& manager) { manager.saveSet(set); });
}

void CredentialsModel::deleteSet(const std::string& name) {
    post([name](CredentialManager& manager) { manager.deleteSet(name); });
}

void CredentialsModel::setPipeline(const std::string& pipelineId, const std::string& setName) {
    post([pipelineId, setName](CredentialManager& manager) { manager.setPipeline(pipelineId, setName); });
}

void CredentialsModel::addSchedule(CredentialSchedule schedule) {
    post([schedule = std::move(schedule)](CredentialManager& manager) { manager.addSchedule(schedule); });
}

void CredentialsModel::deleteSchedule(const std::string& scheduleId) {
    post([scheduleId](CredentialManager& manager) { manager.deleteSchedule(scheduleId); });
}

// `done` must be callable. It runs at once with false when there is no Bridge, otherwise later on
// the UI thread, and not at all once the model is destroyed.
void CredentialsModel::scan(bool force, std::function<void(bool scanned)> done) {
    if (!bridge_) {
        done(false);
        return;
    }
    QPointer<CredentialsModel> guard(this);
    const auto tell = [guard, done = std::move(done)](bool scanned) {
        onUiThread([guard, done, scanned] {
            if (guard) done(scanned);
        });
    };
    // Not post(): a manager that has gone must still end the caller's wait.
    mainLoop_->post([weak = manager_, force, tell] {
        const auto manager = weak.lock();
        if (!manager) {
            tell(false);
            return;
        }
        // The number reported is ignored: true means the scan called back, whatever it found.
        manager->scan(force, [tell](int) { tell(true); });
    });
}

void CredentialsModel::start() {
    post([](CredentialManager& manager) { manager.start(); });
}

}  // namespace mevo
