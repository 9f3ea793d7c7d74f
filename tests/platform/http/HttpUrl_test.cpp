/*
 * Checks how an address is split and normalised, when two addresses share an origin, and which
 * host names count as loopback. A refused address gives nullopt and not an exception.
 */
#include <gtest/gtest.h>

#include "platform/http/HttpUrl.h"

namespace mevo::http {
namespace {

TEST(HttpUrlTest, OnlyHttpAndHttpsAddressesWithAHostParse) {
    for (const char* refused : {"ftp://h", "file:///etc/passwd", "not a url", "http://", "https://", "", "//host/x",
                                "javascript:alert(1)", "gopher://127.0.0.1:70/"}) {
        EXPECT_EQ(parseHttpUrl(refused), std::nullopt) << refused;
    }
}

TEST(HttpUrlTest, PartsOfAnAddress) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        std::uint16_t port;
        const char* path;
        std::optional<std::string> query;
    };
    // Scheme and host come out in lower case, a missing port becomes 443 or 80 by scheme, and a
    // missing path becomes /. The query stays encoded, and an IPv6 host keeps its brackets.
    const Case cases[] = {
        {"https://Gallery.Example/api/v1?token=a%20b&x=1", "https", "gallery.example", 443, "/api/v1", "token=a%20b&x=1"},
        {"HTTP://127.0.0.1:8080", "http", "127.0.0.1", 8080, "/", std::nullopt},
        {"http://[::1]:9/x", "http", "[::1]", 9, "/x", std::nullopt},
        {"http://localhost/a/b/", "http", "localhost", 80, "/a/b/", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto url = parseHttpUrl(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->scheme, c.scheme) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->path, c.path) << c.text;
        EXPECT_EQ(url->query, c.query) << c.text;
    }
}

TEST(HttpUrlTest, SameOriginNeedsSchemeHostAndPort) {
    const auto base = *parseHttpUrl("http://127.0.0.1:8080/a");
    EXPECT_TRUE(base.sameOrigin(*parseHttpUrl("http://127.0.0.1:8080/b?c=d")));
    for (const char* other : {"https://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", "http://localhost:8080/a"}) {
        EXPECT_FALSE(base.sameOrigin(*parseHttpUrl(other))) << other;
    }
}

TEST(HttpUrlTest, LoopbackHosts) {
    for (const char* host : {"127.0.0.1", "::1", "[::1]", "localhost", "LOCALHOST"}) EXPECT_TRUE(isLoopbackHost(host)) << host;
    // The whole name must match: 127.0.0.1.example only begins like a loopback address, and a
    // trailing dot is enough to refuse.
    for (const char* host : {"192.0.2.1", "example.invalid", "127.0.0.1.example", "localhost.", ""}) {
        EXPECT_FALSE(isLoopbackHost(host)) << host;
    }
}

}  // namespace
}  // namespace mevo::http
