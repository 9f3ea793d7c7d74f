#include "services/housekeeping/NetworkShareService.h"

#include <arpa/inet.h>

#include <algorithm>
#include <set>

#include "platform/Log.h"
#include "platform/PlainText.h"
#include "platform/http/PercentEncoding.h"
#include "services/housekeeping/FolderSyncListing.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"

namespace mevo {
namespace {

constexpr const char* kSmbServiceType = "_smb._tcp";
constexpr const char* kLocalDomain = "local.";

// One closing dot is dropped first, so "nas.local." passes. The split leaves out empty labels,
// which lets the loop call front() and back() freely, but it also hides them; the last line
// therefore refuses "nas..local" and ".nas" by looking at the whole text.
bool isDnsName(std::string_view text) {
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    if (text.empty() || text.size() > 253) return false;
    for (const std::string_view label : splitDroppingEmpty(text, '.')) {
        if (label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        const bool plain = std::all_of(label.begin(), label.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        });
        if (!plain) return false;
    }
    return text.find("..") == std::string_view::npos && text.front() != '.';
}

// Needs all four numbers: "192.168.1" fails here, and mountUri then accepts it as a DNS name
// instead.
bool isIpv4(const std::string& text) {
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// An IPv6 literal, optionally with a zone ("fe80::1%eth0"): the address and the zone.
std::optional<std::pair<std::string, std::string>> ipv6Parts(const std::string& text) {
    // The zone is cut off before parsing because inet_pton does not take one. Without a "%", find
    // gives npos and substr keeps the whole text.
    const auto percent = text.find('%');
    const std::string address = text.substr(0, percent);
    const std::string zone = percent == std::string::npos ? std::string() : text.substr(percent + 1);
    in6_addr parsed{};
    if (::inet_pton(AF_INET6, address.c_str(), &parsed) != 1) return std::nullopt;
    if (percent != std::string::npos) {
        // A "%" with nothing after it is refused. The narrow character set matters because
        // mountUri puts the zone into the address without encoding it.
        const bool zoneOk = !zone.empty() && zone.size() <= 64 && std::all_of(zone.begin(), zone.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '_' || c == '.';
        });
        if (!zoneOk) return std::nullopt;
    }
    return std::make_pair(address, zone);
}

// Link-local is fe80::/10, so only the top two bits of the second byte count: febf:: matches (0xbf
// & 0xc0 is 0x80), fec0:: does not.
bool isLinkLocalIpv6(const std::string& address) {
    in6_addr parsed{};
    return ::inet_pton(AF_INET6, address.c_str(), &parsed) == 1 && parsed.s6_addr[0] == 0xfe &&
           (parsed.s6_addr[1] & 0xc0) == 0x80;
}

std::string trimmed(const std::string& text) { return std::string(trimSpacesAndTabs(text)); }

std::string afterScheme(std::string_view text) {
    const auto scheme = text.find("://");
    return std::string(scheme == std::string_view::npos ? text : text.substr(scheme + 3));
}

}  // namespace

void GioShareMounter::mount(const std::string& uri, const std::optional<MountSignIn>& signIn) {
    // A failure ends in the log. The interface returns nothing, so reconnectSource cannot tell a
    // failed mount from a good one.
    if (const auto error = mountEnclosingVolume(uri, signIn, kTimeout)) logError("SYNC reconnect failed", *error);
}

NetworkShareService::NetworkShareService(std::shared_ptr<AppSettings> settings, std::shared_ptr<ShareDiscovery> discovery,
                                         std::shared_ptr<ShareMounter> mounter)
    : settings_(std::move(settings)), discovery_(std::move(discovery)), mounter_(std::move(mounter)) {}

bool NetworkShareService::haveDiscovery() {
    if (discovery_) return true;
    // The exchange lets only the first caller log, even when several threads arrive together.
    if (!saidNoDiscovery_.exchange(true)) logInfo("SYNC no DNS-SD browser here: file servers cannot be discovered");
    return false;
}

std::vector<NetworkShareService::DiscoveredShare> NetworkShareService::browse(std::chrono::milliseconds timeout) {
    if (!haveDiscovery()) return {};
    const auto seen = discovery_->browse(kSmbServiceType, timeout);
    // The set removes repeated answers and sorts the names in one step.
    const std::set<std::string> names(seen.begin(), seen.end());
    std::vector<DiscoveredShare> shares;
    shares.reserve(names.size());
    for (const auto& name : names) shares.push_back({name, std::nullopt});
    return shares;
}

std::optional<std::string> NetworkShareService::resolveHost(const std::string& serviceName,
                                                            std::chrono::milliseconds timeout) {
    if (!haveDiscovery()) return std::nullopt;
    const auto service = discovery_->resolve(serviceName, kSmbServiceType, kLocalDomain, timeout);
    if (!service) return std::nullopt;
    // IPv4 gets a pass of its own, so it wins even when the resolver lists an IPv6 address first.
    for (const auto& address : service->addresses) {
        if (isIpv4(address)) return address;
    }
    for (const auto& address : service->addresses) {
        const auto parts = ipv6Parts(address);
        if (!parts) continue;
        // Without its interface a link-local address cannot be reached; elsewhere a zone means nothing.
        if (!parts->second.empty() && isLinkLocalIpv6(parts->first)) return address;
        return parts->first;
    }
    if (!service->hostName.empty()) return service->hostName;
    return std::nullopt;
}

bool NetworkShareService::isMounted(const std::filesystem::path& folder) { return canListFolder(folder); }

// Empty parts are dropped, so "/Volumes/Photos/in" splits into "Volumes", "Photos", "in" and gives
// "Photos".
std::string NetworkShareService::sourceShareName(std::string_view path) {
    const auto parts = splitDroppingEmpty(path, '/');
    if (parts.size() >= 2 && parts[0] == "Volumes") return std::string(parts[1]);
    // The bound keeps parts[i + 1] valid. The first "gvfs" folder decides: if its mount is not an
    // SMB one, or has no share field, the answer is empty and the rest of the path is not
    // searched.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] != "gvfs") continue;
        std::string_view mount = parts[i + 1];
        constexpr std::string_view prefix = "smb-share:";
        if (!mount.starts_with(prefix)) return {};
        mount.remove_prefix(prefix.size());
        for (const std::string_view field : splitDroppingEmpty(mount, ',')) {
            // For "smb-share:server=nas,share=my%20pics" the server field is passed over and the
            // share becomes "my pics". Text that does not decode is used as it stands.
            if (!field.starts_with("share=")) continue;
            const std::string_view share = field.substr(6);
            // GVfs escapes awkward characters in the share's name.
            return http::percentDecode(share).value_or(std::string(share));
        }
        return {};
    }
    return {};
}

std::optional<std::string> NetworkShareService::mountUri(const std::string& host, const std::string& share) {
    std::string authority;
    if (isIpv4(host) || isDnsName(host)) {
        authority = host;
    } else if (const auto parts = ipv6Parts(host)) {
        // A bare "%" would begin an escape in a URI, so it is written "%25": "fe80::1%eth0"
        // becomes "[fe80::1%25eth0]".
        authority = "[" + parts->first + (parts->second.empty() ? "" : "%25" + parts->second) + "]";
    } else {
        return std::nullopt;
    }
    std::string path;
    // Encoding each segment by itself keeps the slashes between them, so a share with a subfolder
    // still works. A share made only of slashes leaves the path empty and is refused.
    for (const std::string_view segment : splitDroppingEmpty(share, '/')) path += "/" + http::percentEncode(segment);
    if (path.empty()) return std::nullopt;
    return "smb://" + authority + path;
}

void NetworkShareService::mount(const std::string& rawHost, const std::string& share) {
    // A source path that names no share arrives here as an empty string, and the reconnect ends
    // without a mount request.
    if (rawHost.empty() || share.empty()) return;
    // A typed "[fe80::1]" names the same host as "fe80::1".
    const std::string host = rawHost.size() > 2 && rawHost.front() == '[' && rawHost.back() == ']'
                                 ? rawHost.substr(1, rawHost.size() - 2)
                                 : rawHost;
    const auto uri = mountUri(host, share);
    if (!uri) {
        logInfo("SYNC reconnect skipped — not a host name or address: " + host);
        return;
    }
    // Without a user name no sign-in is passed at all, and the secret store is not read.
    std::optional<MountSignIn> signIn;
    const std::string username = trimmed(settings_->folderSyncUsername());
    if (!username.empty()) {
        signIn = MountSignIn{username, std::nullopt};
        auto password = settings_->secrets().keychainLoad(kFolderSyncPasswordAccount);
        // A missing or empty password stays nullopt, so the mounter receives the user name alone.
        if (password && !password->empty()) signIn->password = std::move(password);
    }
    logInfo("SYNC reconnect — asking OS to mount smb://" + host + "/" + share);
    mounter_->mount(*uri, signIn);
}

std::optional<std::string> NetworkShareService::reconnectSource() {
    // The share from the source path is the default; only a typed address that names a share
    // replaces it.
    std::string share = sourceShareName(settings_->folderSyncSourcePath());

    const std::string typed = trimmed(settings_->folderSyncReconnectHost());
    if (!typed.empty()) {
        const std::string rest = afterScheme(typed);
        const auto slash = rest.find('/');
        std::string host = rest.substr(0, slash);
        // Removes a user name typed before the host: "anna@nas" becomes "nas". The sign-in comes
        // from the settings, not from this text.
        if (const auto at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
        // "nas/photos" replaces the share with "photos", while "nas" and "nas/" keep the one from
        // the source path.
        if (slash != std::string::npos && slash + 1 < rest.size()) share = rest.substr(slash + 1);
        mount(host, share);
        return host;
    }
    const std::string cached = trimmed(settings_->folderSyncBonjourCachedHost());
    // The remembered host is used as it stands; resolution runs only when none is stored.
    if (!cached.empty()) {
        mount(cached, share);
        return cached;
    }
    const std::string serviceName = settings_->folderSyncBonjourServiceName();
    if (serviceName.empty()) return std::nullopt;
    const auto host = resolveHost(serviceName, kResolveTimeout);
    if (!host) return std::nullopt;
    // Failing to store the host does not stop the mount; it only means that the next reconnect has
    // to resolve the name again.
    if (const auto failure = settings_->setFolderSyncBonjourCachedHost(*host)) {
        logError("SYNC could not remember the resolved host", *failure);
    }
    mount(*host, share);
    return host;
}

}  // namespace mevo
