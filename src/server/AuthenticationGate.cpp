/*
 * Decides whether an HTTP request may go on, and builds the refusal when it may not.
 * authorizeRequest() gathers the policy from the settings, authorize() judges path, remote address
 * and bearer token without touching the settings, and refusal() turns the verdict into a response
 * or nothing. The order of the checks in authorize() is the rule itself: the first that applies
 * decides.
 */
#include "server/AuthenticationGate.h"

#include "platform/Crypto.h"
#include "platform/LoopbackAddress.h"
#include "platform/PlainText.h"
#include "server/http/Router.h"
#include "state/AppSettings.h"

namespace mevo {

using http::HTTPRequest;
using http::HTTPResponse;
using http::pathSegments;
namespace gate {
namespace {

// Compared with the whole normalised path, so an entry does not cover the paths below it.
constexpr std::string_view kLocalOnlyPaths[] = {"/dashboard"};
constexpr std::string_view kPublicPaths[] = {"/pair"};

template <std::size_t N>
bool contains(const std::string_view (&paths)[N], std::string_view path) {
    for (const auto candidate : paths) {
        if (candidate == path) return true;
    }
    return false;
}

}  // namespace

std::string normalisedPath(std::string_view path) {
    std::string out;
    for (const auto segment : pathSegments(path)) {
        out += '/';
        out.append(segment);
    }
    // A path without segments becomes "/"; otherwise there is no trailing slash, so segments "a"
    // and "b" give "/a/b".
    return out.empty() ? "/" : out;
}

Decision authorize(const Request& request, const Policy& policy) {
    const auto path = normalisedPath(request.path);
    // Decided before any token is looked at: a loopback caller needs none, and a valid token does
    // not help a remote one.
    if (contains(kLocalOnlyPaths, path)) return isLoopbackAddress(request.remoteIP) ? Decision::admit : Decision::forbidden;
    if (contains(kPublicPaths, path)) return Decision::admit;
    if (!policy.featurePayments) return Decision::admit;
    // Without a stored token nothing presented can match, so the paths that need one stay closed.
    if (policy.storedToken.empty()) return Decision::unauthorized;
    const auto presented = parseBearerToken(request.authorization);
    if (!presented) return Decision::unauthorized;
    return constantTimeEquals(*presented, policy.storedToken) ? Decision::admit : Decision::unauthorized;
}

std::optional<HTTPResponse> refusal(Decision decision) {
    switch (decision) {
    case Decision::admit: return std::nullopt;
    case Decision::forbidden: return HTTPResponse::error("Forbidden", 403);
    case Decision::unauthorized: {
        auto response = HTTPResponse::error("Unauthorized", 401);
        // HTTP requires a 401 to name the scheme the client should use.
        response.headers["WWW-Authenticate"] = "Bearer";
        return response;
    }
    }
    return std::nullopt;
}

std::optional<HTTPResponse> authorizeRequest(const HTTPRequest& request, const std::optional<std::string>& remoteIP,
                                             const AppSettings& settings) {
    Policy policy;
    policy.featurePayments = settings.featurePayments();
    // The secret store is read only when the token matters; a missing entry becomes "", which
    // authorize() refuses.
    if (policy.featurePayments) policy.storedToken = settings.secrets().keychainLoad(kServerAuthTokenAccount).value_or("");
    return refusal(authorize(Request{request.path, remoteIP, request.header("authorization")}, policy));
}

}  // namespace gate

std::optional<std::string> parseBearerToken(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    const std::string_view text = *value;
    const auto schemeStart = text.find_first_not_of(' ');
    if (schemeStart == std::string_view::npos) return std::nullopt;
    const auto schemeEnd = text.find(' ', schemeStart);
    if (schemeEnd == std::string_view::npos) return std::nullopt;  // one piece only
    std::string scheme(text.substr(schemeStart, schemeEnd - schemeStart));
    // Scheme names are case-insensitive in HTTP; only ASCII letters are folded, whatever the
    // locale.
    for (char& c : scheme) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (scheme != "bearer") return std::nullopt;
    // For "  BEARER  abc" the scheme spans positions 2 to 7, the rest from position 9 is " abc",
    // and the trimmed token is "abc".
    const auto token = trimSpacesAndTabs(text.substr(schemeEnd + 1));
    if (token.empty()) return std::nullopt;
    return std::string(token);
}

}  // namespace mevo
