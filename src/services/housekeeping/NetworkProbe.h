#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "models/DiagnosticsReport.h"

namespace mevo {

namespace http {
class HttpClient;
}  // namespace http

// The link as the kernel sees it: connected when a default route (IPv4 or IPv6) leaves
// through an interface that is up; the interface is the one of the route with the lowest
// metric. Reads `procRoot`/net and `sysRoot`/class/net only, so it never waits.
struct LinkState {
    bool connected = false;
    diagnostics::NetworkInterface interface = diagnostics::NetworkInterface::none;
};
LinkState readLinkState(const std::filesystem::path& procRoot = "/proc", const std::filesystem::path& sysRoot = "/sys");

// One HEAD request to `url`, never redirected: any HTTP answer, whatever its status, means
// the internet answers; no answer within `timeout`, a refused or failed TLS connection, or
// an address that does not parse means it does not.
bool internetReachable(http::HttpClient& client, const std::string& url, std::chrono::milliseconds timeout);

}  // namespace mevo
