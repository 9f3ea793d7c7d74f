#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/GioMount.h"
#include "platform/ServiceDiscovery.h"

namespace mevo {

// DNS-SD as the share remount needs it: one answer per call, within its time-out, with the
// browser or resolver freed before returning. Without a daemon both answer empty.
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

// The program's own browser and resolver (ServiceDiscovery, over Avahi) as the remount asks.
class DnsSdShareDiscovery final : public ShareDiscovery {
public:
    explicit DnsSdShareDiscovery(std::shared_ptr<ServiceDiscovery> discovery) : discovery_(std::move(discovery)) {}
    std::vector<std::string> browse(const std::string& type, std::chrono::milliseconds timeout) override;
    std::optional<ResolvedService> resolve(const std::string& name, const std::string& type, const std::string& domain,
                                           std::chrono::milliseconds timeout) override;

private:
    std::shared_ptr<ServiceDiscovery> discovery_;
};

// Asks GIO and waits up to 30 s on the calling thread; a failure is logged.
class GioShareMounter final : public ShareMounter {
public:
    void mount(const std::string& uri, const std::optional<MountSignIn>& signIn) override;
    static constexpr std::chrono::seconds kTimeout{30};
};

}  // namespace mevo
