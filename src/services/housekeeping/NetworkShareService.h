#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/housekeeping/ShareDiscovery.h"

namespace mevo {

class AppSettings;

// Finds SMB file servers that advertise over DNS-SD and mounts the folder sync source's
// share again when it has gone. Holds no state of its own: its one lasting effect is the
// setting folderSyncBonjourCachedHost. Safe from any thread; every call may block up to
// its time-out (browse, resolve) or the mount's 30 s, so none runs on the main loop.
class NetworkShareService {
public:
    struct DiscoveredShare {
        std::string name;
        std::optional<std::string> host;  // browse leaves it out

        bool operator==(const DiscoveredShare&) const = default;
    };

    // `discovery` null: no DNS-SD here (answers are empty, said once in the log).
    NetworkShareService(std::shared_ptr<AppSettings> settings, std::shared_ptr<ShareDiscovery> discovery,
                        std::shared_ptr<ShareMounter> mounter);

    // Servers advertising "_smb._tcp", each name once, sorted.
    std::vector<DiscoveredShare> browse(std::chrono::milliseconds timeout);
    // The host to mount for a service name in "local.": its IPv4 address when it has one,
    // else its IPv6 address (a link-local one with its zone), else its host name.
    std::optional<std::string> resolveHost(const std::string& serviceName, std::chrono::milliseconds timeout);

    // Mounts the source's share again using, in this order, the typed reconnect address,
    // the host remembered from an earlier resolution, or the DNS-SD name resolved now (and
    // remembered). Returns the host chosen, also when there was no share to mount; none
    // when no host could be found.
    std::optional<std::string> reconnectSource();

    // The folder is there, is a folder and its entries can be read.
    static bool isMounted(const std::filesystem::path& folder);
    // The share a source folder lives on: "/Volumes/<share>/..." or GVfs's
    // ".../gvfs/smb-share:server=<host>,share=<share>/..."; empty otherwise.
    static std::string sourceShareName(std::string_view path);
    // "smb://<host>/<share>" with each share segment percent-encoded and an IPv6 address in
    // brackets (its zone as "%25<zone>"); none unless `host` is a DNS name or an IP literal.
    static std::optional<std::string> mountUri(const std::string& host, const std::string& share);

    static constexpr std::chrono::seconds kResolveTimeout{4};

private:
    void mount(const std::string& host, const std::string& share);
    bool haveDiscovery();

    std::shared_ptr<AppSettings> settings_;
    std::shared_ptr<ShareDiscovery> discovery_;
    std::shared_ptr<ShareMounter> mounter_;
    std::atomic<bool> saidNoDiscovery_{false};
};

}  // namespace mevo
