#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/GioMount.h"

namespace mevo {

// A DNS-SD service as resolved: its host name and its addresses in text form (an IPv6
// link-local address carries its zone, "fe80::1%eth0").
struct ResolvedService {
    std::string hostName;
    std::vector<std::string> addresses;
};

// DNS-SD as the share remount needs it, over the program's browser and resolver. Each call
// answers once, within its time-out, and frees its browser or resolver before returning.
// Without a daemon both answer empty.
class ShareDiscovery {
public:
    virtual ~ShareDiscovery() = default;
    // Service names of `type` seen within `timeout` (duplicates allowed).
    virtual std::vector<std::string> browse(const std::string& type, std::chrono::milliseconds timeout) = 0;
    virtual std::optional<ResolvedService> resolve(const std::string& name, const std::string& type,
                                                   const std::string& domain, std::chrono::milliseconds timeout) = 0;
};

// Mounts a share; the real one is GIO's (GioShareMounter), tests record the requests.
class ShareMounter {
public:
    virtual ~ShareMounter() = default;
    virtual void mount(const std::string& uri, const std::optional<MountSignIn>& signIn) = 0;
};

// Asks GIO and waits up to 30 s on the calling thread; a failure is logged.
class GioShareMounter final : public ShareMounter {
public:
    void mount(const std::string& uri, const std::optional<MountSignIn>& signIn) override;
    static constexpr std::chrono::seconds kTimeout{30};
};

}  // namespace mevo
