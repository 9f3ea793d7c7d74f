/*
 * Answers two questions: which link carries the default route, read from the kernel's text files,
 * and whether a given address answers a request. For the link, both route tables are parsed into
 * one list, routes on interfaces that are down are passed over, and the lowest metric wins; its
 * interface is then classified. A file that cannot be read or a line that cannot be parsed counts
 * as absent.
 */
#include "services/housekeeping/NetworkProbe.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"

namespace mevo {
namespace {

using diagnostics::NetworkInterface;

constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT: an unreachable route
constexpr unsigned long kInterfaceUp = 0x1;     // IFF_UP
constexpr int kTypeEther = 1;                   // ARPHRD_ETHER
constexpr int kTypeRawIp = 519;                 // ARPHRD_RAWIP: mobile broadband modems

struct DefaultRoute {
    std::string interface;
    unsigned long metric = 0;
};

// Succeeds only if the whole text is a number: "0003" gives 3 and "0x1003" gives 4099, while "3x"
// and an empty text give nullopt.
std::optional<unsigned long> hexNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const auto value = std::stoul(text, &used, 16);
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A missing or unreadable file gives an empty string, which the callers below treat as no value.
std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// /proc/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
void readIpv4Defaults(const std::filesystem::path& file, std::vector<DefaultRoute>& routes) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> interface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
        const auto flagBits = hexNumber(flags);
        // A zero destination with a zero mask matches every address, which is what makes a route
        // the default one.
        if (destination != "00000000" || mask != "00000000" || !flagBits) continue;
        // Flags "0003" pass, having bit 0x1 and not 0x200; "0201" is up but rejects, so it is
        // dropped.
        if (!(*flagBits & kRouteUp) || (*flagBits & kRouteReject)) continue;
        try {
            // The metric is decimal in this table but hexadecimal in the IPv6 one: 100 is "100"
            // here and "00000064" there.
            routes.push_back({interface, std::stoul(metric)});
        } catch (const std::exception&) {
        }
    }
}

// /proc/net/ipv6_route: destination, its prefix length, source, its prefix length, next
// hop, metric, reference count, use, flags, interface.
void readIpv6Defaults(const std::filesystem::path& file, std::vector<DefaultRoute>& routes) {
    std::ifstream in(file);
    std::string line;
    // This table has no header, so the first line is already a route.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, interface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >> flags >>
              interface)) {
            continue;
        }
        const auto flagBits = hexNumber(flags);
        const auto metricValue = hexNumber(metric);
        // Prefix length "00" plays the part of the zero mask: no bit of the address has to match.
        if (destination != std::string(32, '0') || prefix != "00" || !flagBits || !metricValue) continue;
        if (!(*flagBits & kRouteUp) || (*flagBits & kRouteReject)) continue;
        routes.push_back({interface, *metricValue});
    }
}

bool interfaceUp(const std::filesystem::path& directory) {
    const auto operstate = firstLine(directory / "operstate");
    if (operstate == "up") return true;
    // Point-to-point links (tunnels, PPP) never learn a carrier state and stay "unknown".
    if (operstate != "unknown") return false;
    const auto flags = hexNumber(firstLine(directory / "flags"));  // "0x1003"
    // 0x1003 & 0x1 is 1, so up; unreadable flags count as down.
    return flags && (*flags & kInterfaceUp);
}

NetworkInterface interfaceKind(const std::string& name, const std::filesystem::path& directory) {
    std::error_code error;
    // Checked before the type, as Wi-Fi adapters report the Ethernet type too.
    if (std::filesystem::exists(directory / "wireless", error)) return NetworkInterface::wifi;
    int type = -1;
    try {
        type = std::stoi(firstLine(directory / "type"));
    } catch (const std::exception&) {
    }
    // The device entry marks hardware: a bridge is also of Ethernet type but lacks it, and so is
    // not taken for a wired port.
    if (type == kTypeEther && std::filesystem::exists(directory / "device", error)) return NetworkInterface::wired;
    if (name.rfind("wwan", 0) == 0 || type == kTypeRawIp) return NetworkInterface::cellular;
    return NetworkInterface::other;
}

}  // namespace

LinkState readLinkState(const std::filesystem::path& procRoot, const std::filesystem::path& sysRoot) {
    std::vector<DefaultRoute> routes;
    readIpv4Defaults(procRoot / "net" / "route", routes);
    readIpv6Defaults(procRoot / "net" / "ipv6_route", routes);
    const DefaultRoute* best = nullptr;
    for (const auto& route : routes) {
        // An interface name is one path component; anything else is no interface of ours.
        if (route.interface.empty() || route.interface.find('/') != std::string::npos || route.interface[0] == '.') continue;
        if (!interfaceUp(sysRoot / "class" / "net" / route.interface)) continue;
        // Strictly less, so on equal metrics the earlier route stays, and the IPv4 ones come
        // first. With 600 and then 100, the second wins.
        if (!best || route.metric < best->metric) best = &route;
    }
    if (!best) return {};
    return {true, interfaceKind(best->interface, sysRoot / "class" / "net" / best->interface)};
}

// A reply counts whatever its status; only an exception from the client means unreachable.
bool internetReachable(http::HttpClient& client, const std::string& url, std::chrono::milliseconds timeout) {
    http::ClientRequest request;
    request.method = http::Method::HEAD;
    request.url = url;
    request.timeout = timeout;
    request.totalTimeout = timeout;
    // A redirect is already an answer, so the one address given decides the result.
    request.followRedirects = false;
    try {
        client.send(request);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace mevo
