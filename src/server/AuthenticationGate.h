#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/http/HTTPRequest.h"
#include "server/http/HTTPResponse.h"

namespace mevo {

class AppSettings;

// The kiosk API's gate, run before routing. "/dashboard" answers loopback peers only;
// "/pair" is always open; while card payments are on, every other path needs the server
// token as a bearer token. While card payments are off the API is open to the venue
// network: kiosks that take no cards never pair.
namespace gate {

enum class Decision { admit, forbidden, unauthorized };

struct Request {
    std::string_view path;                     // percent-decoded request path
    std::optional<std::string> remoteIP;       // none when the peer is not an IP endpoint
    std::optional<std::string> authorization;  // the "authorization" header, when sent
};

struct Policy {
    bool featurePayments = false;
    std::string storedToken;  // empty when none is stored
};

// "/" + the path's non-empty "/" pieces joined by "/": the path as the router sees it.
std::string normalisedPath(std::string_view path);

Decision authorize(const Request& request, const Policy& policy);

// 403 {"error": "Forbidden"}, or 401 {"error": "Unauthorized"} with "WWW-Authenticate":
// "Bearer"; none for admit.
std::optional<http::HTTPResponse> refusal(Decision decision);

// The server's gate step: the setting read afresh, the stored server token from the secret
// store's cache (no D-Bus call per request). Never logs the header. Any thread.
std::optional<http::HTTPResponse> authorizeRequest(const http::HTTPRequest& request, const std::optional<std::string>& remoteIP,
                                             const AppSettings& settings);

}  // namespace gate

// "Bearer <token>", the scheme word in any case; the token trimmed of spaces and tabs.
// None for anything else (no value, another scheme, no token).
std::optional<std::string> parseBearerToken(const std::optional<std::string>& value);

}  // namespace mevo
