#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mevo::http {

// An absolute http or https address as libcurl reads it.
struct HttpUrl {
    std::string text;    // normalised by libcurl; what the client sends to
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // lower case; an IPv6 address in brackets, "[::1]"
    std::uint16_t port = 0;  // the scheme's default when the address names none
    std::string path;    // "/" at least
    std::optional<std::string> query;  // without the "?"; present when the address has one

    // Same scheme, host and port: where a secret may follow.
    bool sameOrigin(const HttpUrl& other) const;
};

// The address when it is http(s) with a host; none for anything else ("ftp://h",
// "file:///etc/passwd", "http://", text that is no address).
std::optional<HttpUrl> parseHttpUrl(std::string_view text);

// 127.0.0.1, ::1 or localhost: the only hosts a loopback-only client reaches.
bool isLoopbackHost(std::string_view host);

}  // namespace mevo::http
