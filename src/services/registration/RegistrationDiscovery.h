#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ServiceDiscovery.h"
#include "state/PropertyObservers.h"

namespace mevo {

class MainLoop;

// Registration servers announced on the venue network, for staff to pick one instead of
// typing its address. Lives on the main loop: every method and every change is made there;
// the network's events are posted to it. It never writes a setting and never talks HTTP.
class RegistrationDiscovery {
public:
    static constexpr const char* kServiceType = "_zema-reg._tcp";

    struct Server {
        std::string id;         // the service instance name
        std::string name;       // the TXT record's "name" when not empty, else the instance name
        std::string urlString;  // "http://<address>:<port>"
        bool operator==(const Server&) const = default;
    };

    enum class Property { discovered, isBrowsing, configuredOnline };

    RegistrationDiscovery(std::shared_ptr<ServiceDiscovery> network, MainLoop& loop);
    // Ends the browse and every resolution first; events still queued are dropped.
    ~RegistrationDiscovery();
    RegistrationDiscovery(const RegistrationDiscovery&) = delete;
    RegistrationDiscovery& operator=(const RegistrationDiscovery&) = delete;

    // Does nothing while a browse is held, also a failed one (until stopBrowsing).
    void startBrowsing();
    // Ends the browse and every resolution; the list found stays on show.
    void stopBrowsing();

    // Sorted by name when an entry is added; a rename keeps the entry's place.
    const std::vector<Server>& discovered() const { return discovered_; }
    bool isBrowsing() const { return isBrowsing_; }
    // The configured server's reachability as the settings pane last tested it.
    std::optional<bool> configuredOnline() const { return configuredOnline_; }
    void setConfiguredOnline(std::optional<bool> online);

    [[nodiscard]] Subscription observe(Property property, std::function<void()> observer);

private:
    struct Resolution {
        std::unique_ptr<ServiceResolver> resolver;
        std::uint64_t id = 0;
    };

    // What the network's callbacks hold in place of `this`: they may still be called once this
    // object is gone. Runs `work` on the main loop unless the object, or the browse
    // `generation`, is gone by then.
    struct Delivery {
        std::weak_ptr<RegistrationDiscovery*> self;
        MainLoop* loop;
        std::uint64_t generation;
        void operator()(std::function<void(RegistrationDiscovery&)> work) const;
    };
    Delivery delivery() const { return {self_, &loop_, generation_}; }

    void added(const BrowsedService& service);
    void removed(const BrowsedService& service);
    void failed(const std::string& reason);
    void resolve(const BrowsedService& service);
    void resolved(const std::string& id, std::uint64_t resolution, const ResolvedService& where);
    void resolutionFailed(const std::string& id, std::uint64_t resolution);
    void setBrowsing(bool browsing);
    void changed(Property property) const { observers_.notify(static_cast<int>(property)); }

    std::shared_ptr<ServiceDiscovery> network_;
    MainLoop& loop_;
    std::shared_ptr<RegistrationDiscovery*> self_ = std::make_shared<RegistrationDiscovery*>(this);

    std::vector<Server> discovered_;
    bool isBrowsing_ = false;
    std::optional<bool> configuredOnline_;

    std::unique_ptr<ServiceBrowser> browser_;
    std::uint64_t generation_ = 0;  // of the browse; events of an ended one are dropped
    std::uint64_t nextResolution_ = 0;
    // Instance name to the (interface, protocol) entries that announce it.
    std::map<std::string, std::set<std::pair<int, int>>> announced_;
    std::map<std::string, Resolution> resolutions_;
    PropertyObservers observers_;
};

// The address to offer: "http://<IPv4>:<port>" when an IPv4 address is known, else the IPv6
// address in brackets, a zone written "%25"; none without an address.
std::optional<std::string> registrationServerURL(const ResolvedService& where);

}  // namespace mevo
