#include "server/AuthenticationGate.h"

#include "platform/Crypto.h"

namespace mevo {
namespace gate {
namespace {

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
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        if (end > start) {
            out += '/';
            out.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return out.empty() ? "/" : out;
}

Decision authorize(const Request& request, const Policy& policy) {
    const auto path = normalisedPath(request.path);
    if (contains(kLocalOnlyPaths, path)) {
        return policy.isLoopback && policy.isLoopback(request.remoteIP) ? Decision::admit : Decision::forbidden;
    }
    if (contains(kPublicPaths, path)) return Decision::admit;
    if (!policy.featurePayments) return Decision::admit;
    if (policy.storedToken.empty()) return Decision::unauthorized;
    const auto presented = parseBearerToken(request.authorization);
    if (!presented) return Decision::unauthorized;
    return constantTimeEquals(*presented, policy.storedToken) ? Decision::admit : Decision::unauthorized;
}

}  // namespace gate

std::optional<std::string> parseBearerToken(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    const std::string_view text = *value;
    const auto schemeStart = text.find_first_not_of(' ');
    if (schemeStart == std::string_view::npos) return std::nullopt;
    const auto schemeEnd = text.find(' ', schemeStart);
    if (schemeEnd == std::string_view::npos) return std::nullopt;  // one piece only
    const auto scheme = text.substr(schemeStart, schemeEnd - schemeStart);
    std::string lowered;
    for (const char c : scheme) lowered += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lowered != "bearer") return std::nullopt;
    auto token = text.substr(schemeEnd + 1);
    const auto first = token.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = token.find_last_not_of(" \t");
    return std::string(token.substr(first, last - first + 1));
}

}  // namespace mevo
