#include "ui/settings/RegistrationDiscoveryModel.h"

#include <mutex>
#include <utility>

#include "platform/MainLoop.h"

namespace mevo {

struct RegistrationDiscoveryModel::Core {
    std::unique_ptr<RegistrationDiscovery> discovery;  // main loop only
    std::vector<Subscription> subscriptions;           // main loop only
    std::mutex mutex;
    RegistrationDiscoveryModel* target = nullptr;  // guarded by mutex; cleared before the model goes

    // On the main loop: a copy of what the discovery shows now, queued to the model. Queued
    // while the mutex is held, so the model cannot go in between; a model gone before the
    // event is handled drops it with its other posted events.
    void publish() {
        Snapshot snapshot{discovery->discovered(), discovery->isBrowsing(), discovery->configuredOnline()};
        const std::lock_guard lock(mutex);
        if (!target) return;
        QMetaObject::invokeMethod(
            target,
            [model = target, snapshot = std::move(snapshot)]() mutable {
                model->snapshot_ = std::move(snapshot);
                Q_EMIT model->changed();
            },
            Qt::QueuedConnection);
    }
};

RegistrationDiscoveryModel::RegistrationDiscoveryModel(MainLoop& loop, std::shared_ptr<ServiceDiscovery> network,
                                                       QObject* parent)
    : QObject(parent), loop_(loop), core_(std::make_shared<Core>()) {
    core_->target = this;
    loop_.post([core = core_, network = std::move(network), &loop] {
        core->discovery = std::make_unique<RegistrationDiscovery>(network, loop);
        for (const auto property : {RegistrationDiscovery::Property::discovered, RegistrationDiscovery::Property::isBrowsing,
                                    RegistrationDiscovery::Property::configuredOnline}) {
            core->subscriptions.push_back(core->discovery->observe(property, [raw = core.get()] { raw->publish(); }));
        }
    });
}

RegistrationDiscoveryModel::~RegistrationDiscoveryModel() {
    {
        const std::lock_guard lock(core_->mutex);
        core_->target = nullptr;
    }
    // Posted, never awaited: the UI thread does not wait on a busy main loop. On a stopped
    // loop the job is dropped, and the last reference ends the core here, where nothing
    // else runs on that loop any more.
    loop_.post([core = std::move(core_)] {
        core->subscriptions.clear();
        core->discovery.reset();
    });
}

void RegistrationDiscoveryModel::post(std::function<void(RegistrationDiscovery&)> work) {
    loop_.post([core = core_, work = std::move(work)] {
        if (core->discovery) work(*core->discovery);
    });
}

void RegistrationDiscoveryModel::startBrowsing() {
    post([](RegistrationDiscovery& discovery) { discovery.startBrowsing(); });
}

void RegistrationDiscoveryModel::stopBrowsing() {
    post([](RegistrationDiscovery& discovery) { discovery.stopBrowsing(); });
}

void RegistrationDiscoveryModel::setConfiguredOnline(std::optional<bool> online) {
    post([online](RegistrationDiscovery& discovery) { discovery.setConfiguredOnline(online); });
}

}  // namespace mevo
