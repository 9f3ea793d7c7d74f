/*
 * Feeds raw byte strings to HTTPRequest::parse and checks what comes back: nothing when the bytes
 * do not make a complete, acceptable request, otherwise the method, decoded path and query,
 * trimmed headers and a body cut to its announced length. The larger tests are tables whose rows
 * carry their expected result and are named in the failure message. The tests share no state, so
 * each can run alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/http/HTTPRequest.h"

namespace mevo {
namespace {

using namespace mevo::http;

using Method = HTTPRequest::Method;

// An empty result covers two situations: bytes that may still be completed, such as 3 body bytes
// where 5 were announced, and a finished header block that is refused, such as one with PATCH. The
// flag tells only whether a request came back.
TEST(HTTPRequestTest, CompletenessTable) {
    struct Case {
        const char* name;
        std::string bytes;
        bool complete;
    };
    const Case cases[] = {
        {"no protocol version", "GET /status\r\n\r\n", true},
        {"version ignored", "GET /status HTTP/9.9 extra\r\n\r\n", true},
        {"leading and doubled spaces", "  GET   /status  \r\n\r\n", true},
        {"lower-case method", "get /status HTTP/1.1\r\n\r\n", false},
        {"unknown method", "PATCH /status HTTP/1.1\r\n\r\n", false},
        {"all six methods: OPTIONS", "OPTIONS / HTTP/1.1\r\n\r\n", true},
        {"only a method", "GET\r\n\r\n", false},
        {"buffer starting with the terminator", "\r\n\r\nGET /status HTTP/1.1\r\n\r\n", false},
        {"LF-only line ends", "GET /status HTTP/1.1\n\n", false},
        {"header block not finished", "GET /status HTTP/1.1\r\nHost: x\r\n", false},
        {"header block not UTF-8", "GET /st\xff HTTP/1.1\r\n\r\n", false},
        {"overlong UTF-8", "GET /\xc0\xaf HTTP/1.1\r\n\r\n", false},
        {"body shorter than announced", "POST /jobs HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc", false},
        {"body complete", "POST /jobs HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", true},
        {"no Content-Length: complete at the header end", "POST /jobs HTTP/1.1\r\n\r\nabc", true},
        {"no Host header needed", "GET / HTTP/1.0\r\nX: y\r\n\r\n", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HTTPRequest::parse(c.bytes).has_value(), c.complete) << c.name;
    }
}

// Each row must parse; the value decides only the body. An empty string means a usable length of
// zero, nullopt means no usable length, so "-0" and "-4" end differently.
TEST(HTTPRequestTest, ContentLengthTable) {
    struct Case {
        const char* value;
        std::optional<std::string> body;
    };
    // Ten bytes follow the headers: "4" cuts them to "0123" and "10" takes them all. A usable
    // length above ten would make parse return nothing and stop the test at the ASSERT.
    const std::string after = "0123456789";
    const Case cases[] = {
        {"0", std::string()},
        {"4", std::string("0123")},
        {"+4", std::string("0123")},
        {"-0", std::string()},
        {"10", after},
        {"abc", std::nullopt},
        {"4x", std::nullopt},
        {"", std::nullopt},
        {"-4", std::nullopt},                    // negative: no body range
        {"99999999999999999999", std::nullopt},  // past 64 bits
        {"9223372036854775808", std::nullopt},   // just past int64
        {" 4 ", std::string("0123")},            // values are trimmed
    };
    for (const auto& c : cases) {
        const auto request = HTTPRequest::parse(std::string("POST /x HTTP/1.1\r\nContent-Length: ") + c.value + "\r\n\r\n" + after);
        ASSERT_TRUE(request) << c.value;
        EXPECT_EQ(request->body, c.body) << c.value;
    }
    // A length that fits 64 bits but not the bytes received is simply not complete yet.
    EXPECT_FALSE(HTTPRequest::parse("POST /x HTTP/1.1\r\nContent-Length: 9223372036854775807\r\n\r\nabc"));
}

// A header line is split at its first colon, which is why the time keeps its own colons.
TEST(HTTPRequestTest, HeadersAreTrimmedLowercasedAndTheLaterOneWins) {
    const auto request = HTTPRequest::parse(
        "GET /x HTTP/1.1\r\n"
        "Content-TYPE: \t text/plain \t\r\n"
        "If-None-Match: \"abc\"\r\n"
        "X-Time: 12:30:00\r\n"
        "no colon here\r\n"
        "Authorization: first\r\n"
        "AUTHORIZATION: second\r\n"
        "X-Lone: a\rb\nc\r\n\r\n");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("content-type"), "text/plain");
    EXPECT_EQ(request->header("if-none-match"), "\"abc\"");
    EXPECT_EQ(request->header("x-time"), "12:30:00");
    EXPECT_EQ(request->header("authorization"), "second");
    EXPECT_EQ(request->header("x-lone"), "a\rb\nc");  // lone CR and LF are ordinary characters
    EXPECT_EQ(request->headers.count("no colon here"), 0u);
    // Seven lines went in: the one without a colon is dropped and the two authorizations share one
    // key, which leaves five.
    EXPECT_EQ(request->headers.size(), 5u);
}

TEST(HTTPRequestTest, TargetTable) {
    struct Case {
        const char* target;
        const char* path;
        std::map<std::string, std::string> query;
    };
    // Question marks before the path are skipped, so "?abc" has the path "abc"; later ones belong
    // to the query. A plus becomes a space only in the query, and before percent decoding, so
    // "%2B" still yields a plus. In the last row pairs without a name vanish, while "=x=1" loses
    // its leading sign and gives x the value 1.
    const Case cases[] = {
        {"/status", "/status", {}},
        {"/status?", "/status", {}},
        {"?abc", "abc", {}},
        {"?", "", {}},
        {"???", "", {}},
        {"/a?x=1??y", "/a", {{"x", "1??y"}}},
        {"/images/a%2Fb", "/images/a/b", {}},
        {"/a+b", "/a+b", {}},
        {"/bad%zz", "/bad%zz", {}},
        {"/bad%e9", "/bad%e9", {}},  // decodes to invalid UTF-8: kept raw
        {"/caf%C3%A9", "/caf\xc3\xa9", {}},
        {"/s?code=a+b&plus=%2B&dup=1&dup=2&flag&k=v=w", "/s",
         {{"code", "a b"}, {"plus", "+"}, {"dup", "2"}, {"flag", ""}, {"k", "v=w"}}},
        {"/s?&&=&==&=x=1&a=%zz+b", "/s", {{"x", "1"}, {"a", "%zz b"}}},
    };
    for (const auto& c : cases) {
        const auto request = HTTPRequest::parse(std::string("GET ") + c.target + " HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(request) << c.target;
        EXPECT_EQ(request->path, c.path) << c.target;
        EXPECT_EQ(request->queryParameters, c.query) << c.target;
        // parse leaves these two unset whatever the target holds.
        EXPECT_TRUE(request->pathParameters.empty());
        EXPECT_FALSE(request->remoteIP);
    }
}

TEST(HTTPRequestTest, MethodsAndHeaderEnd) {
    for (const auto method : {Method::GET, Method::POST, Method::PUT, Method::DELETE, Method::HEAD, Method::OPTIONS}) {
        EXPECT_EQ(methodFromText(toString(method)), method);
        const auto request = HTTPRequest::parse(std::string(toString(method)) + " /x\r\n\r\n");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, method);
    }
    EXPECT_FALSE(methodFromText("Get"));
    // The result is the offset where the first terminator begins, here 2, not the offset behind
    // it.
    EXPECT_EQ(HTTPRequest::headerEnd("ab\r\n\r\n\r\n\r\n"), 2u);
    EXPECT_FALSE(HTTPRequest::headerEnd("\r\n\r"));
    EXPECT_FALSE(HTTPRequest::headerEnd(""));
}

TEST(HTTPRequestTest, BodyIsExactlyTheAnnouncedBytesAndMayHoldAnything) {
    // The length is passed because the literal holds a NUL, at which a plain C string would end
    // after one byte. The count is 3 for a, NUL and b, 4 for the line ends and 1 for the last
    // byte. The terminator inside the body must not be taken for the end of the headers.
    const std::string body("a\0b\r\n\r\n\xff", 8);
    const auto request =
        HTTPRequest::parse("POST /x HTTP/1.1\r\nContent-Length: 8\r\n\r\n" + body + "GET /second HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, body);
    EXPECT_EQ(request->path, "/x");
}

}  // namespace
}  // namespace mevo
