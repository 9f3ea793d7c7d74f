#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "services/registration/RegistrationDiscovery.h"

namespace mevo {

class MainLoop;
class ServiceDiscovery;

// The settings window's view of the registration servers found on the network. The discovery
// itself lives on the main loop (made, called and destroyed there); this object hands its
// calls over and receives copies of what it publishes, so the UI thread never touches it.
// UI thread only.
class RegistrationDiscoveryModel : public QObject {
    Q_OBJECT

public:
    struct Snapshot {
        std::vector<RegistrationDiscovery::Server> discovered;
        bool isBrowsing = false;
        std::optional<bool> configuredOnline;
    };

    RegistrationDiscoveryModel(MainLoop& loop, std::shared_ptr<ServiceDiscovery> network, QObject* parent = nullptr);
    // Destroys the discovery on the main loop first: its browse ends and nothing more arrives.
    ~RegistrationDiscoveryModel() override;

    const Snapshot& snapshot() const { return snapshot_; }
    void startBrowsing();
    void stopBrowsing();
    void setConfiguredOnline(std::optional<bool> online);

Q_SIGNALS:
    void changed();

private:
    struct Core;
    void post(std::function<void(RegistrationDiscovery&)> work);

    MainLoop& loop_;
    std::shared_ptr<Core> core_;
    Snapshot snapshot_;
};

}  // namespace mevo
