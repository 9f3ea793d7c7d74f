#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mevo {

// One entry of a DNS-SD browse. The same instance appears once per interface and protocol
// it is seen on.
struct BrowsedService {
    int interfaceIndex = -1;
    int protocol = -1;
    std::string name;  // the service instance name
    std::string type;
    std::string domain;
};

// Where a service instance is, as last resolved.
struct ResolvedService {
    std::string hostName;
    // Address texts, IPv4 first; a link-local IPv6 address carries its zone ("fe80::1%eth0").
    std::vector<std::string> addresses;
    std::uint16_t port = 0;
    std::vector<std::pair<std::string, std::string>> txt;
};

struct ServiceBrowserEvents {
    std::function<void(const BrowsedService&)> added;
    std::function<void(const BrowsedService&)> removed;
    // Browsing cannot go on (no daemon, the daemon went away); no event follows it.
    std::function<void(const std::string& reason)> failed;
};

struct ServiceResolverEvents {
    // Again whenever the instance's address or TXT record changes, for as long as it is held.
    std::function<void(const ResolvedService&)> resolved;
    // The instance could not be resolved; no event follows it.
    std::function<void()> failed;
};

// A running browse or resolution; dropping it ends it. Events come on the implementation's
// own thread, never after the destructor has returned.
class ServiceBrowser {
public:
    virtual ~ServiceBrowser() = default;
};

class ServiceResolver {
public:
    virtual ~ServiceResolver() = default;
};

// DNS-SD browsing and resolving, behind an interface so that tests can script a network.
class ServiceDiscovery {
public:
    virtual ~ServiceDiscovery() = default;
    virtual std::unique_ptr<ServiceBrowser> browse(const std::string& type, ServiceBrowserEvents events) = 0;
    virtual std::unique_ptr<ServiceResolver> resolve(const BrowsedService& service, ServiceResolverEvents events) = 0;
};

// Through the Avahi daemon (client library, own poll thread, started at the first browse).
// Without a daemon, a browse fails at once with the daemon's reason; a later browse tries again.
std::shared_ptr<ServiceDiscovery> avahiServiceDiscovery();

}  // namespace mevo
