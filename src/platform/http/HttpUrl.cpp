/*
 * Reads an address with libcurl's URL parser and copies its pieces into a plain struct. Parsing
 * stops with no value at the first required piece that is missing or out of range. Scheme and host
 * are lower-cased on the way, which lets the origin comparison and the loopback test use plain
 * string equality.
 */
#include "platform/http/HttpUrl.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

namespace mevo::http {
namespace {

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextFree {
    void operator()(char* text) const { curl_free(text); }
};

// None when libcurl reports an error, which is also how it answers for a piece the address lacks.
// libcurl allocates the text, so it is copied and given back through curl_free.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, flags) != CURLUE_OK || !raw) return std::nullopt;
    const std::unique_ptr<char, TextFree> owned(raw);
    return std::string(raw);
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

bool HttpUrl::sameOrigin(const HttpUrl& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
}

std::optional<HttpUrl> parseHttpUrl(std::string_view text) {
    const std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (!url) return std::nullopt;
    // Without a scheme libcurl would guess one only when asked; the address must name its own.
    const std::string owned(text);
    // The flag lets schemes libcurl does not support parse as well; the comparison with "http" and
    // "https" below is what turns them away.
    if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    HttpUrl parsed;
    const auto scheme = part(url.get(), CURLUPART_SCHEME);
    if (!scheme) return std::nullopt;
    parsed.scheme = lower(*scheme);
    if (parsed.scheme != "http" && parsed.scheme != "https") return std::nullopt;
    const auto host = part(url.get(), CURLUPART_HOST);
    if (!host || host->empty()) return std::nullopt;
    parsed.host = lower(*host);
    const auto port = part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!port) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
    // The range is checked before the cast to 16 bits, where 65536 would wrap to 0.
    if (error != std::errc() || end != port->data() + port->size() || value == 0 || value > 65535) return std::nullopt;
    parsed.port = static_cast<std::uint16_t>(value);
    parsed.path = part(url.get(), CURLUPART_PATH).value_or("/");
    if (parsed.path.empty()) parsed.path = "/";
    parsed.query = part(url.get(), CURLUPART_QUERY);
    const auto normalised = part(url.get(), CURLUPART_URL);
    if (!normalised) return std::nullopt;
    parsed.text = *normalised;
    return parsed;
}

bool isLoopbackHost(std::string_view host) {
    const std::string name = lower(std::string(host));
    return name == "127.0.0.1" || name == "[::1]" || name == "::1" || name == "localhost";
}

}  // namespace mevo::http
