/*
 * Pins down the two ways of decoding a request body into a typed record. decodeBody turns both a
 * missing and an undecodable body into a 400 RouteError with the caller's own messages.
 * decodeBodyOrThrow answers 400 just for a missing body and lets the decoder's ReadError through.
 */
#include <gtest/gtest.h>

#include "models/HeroAndDomainRecords.h"
#include "server/routes/RequestBody.h"

namespace mevo::routes {
namespace {

using namespace mevo::http;

HTTPRequest withBody(std::optional<std::string> body) {
    HTTPRequest request;
    request.method = HTTPRequest::Method::POST;
    request.body = std::move(body);
    return request;
}

// The status and message a decoding ends with, or "ok".
std::string outcome(const std::function<void()>& decode) {
    // Only RouteError is caught; any other exception escapes and fails the test, so it cannot pass
    // for "ok".
    try {
        decode();
        return "ok";
    } catch (const RouteError& error) {
        return std::to_string(error.status()) + " " + error.what();
    }
}

TEST(RequestBodyTest, TheRoutesOwnMessagesForAMissingOrUndecodableBody) {
    struct Case {
        std::optional<std::string> body;
        std::string expected;
    };
    // No body and an empty body differ: the first gets the missing message, while "" is a body
    // that does not decode. Unknown keys are ignored.
    const std::vector<Case> cases = {
        {std::nullopt, "400 No domain"},
        {"", "400 Bad domain"},
        {"not json", "400 Bad domain"},
        {R"({"domain": 5})", "400 Bad domain"},
        {R"({})", "400 Bad domain"},
        {R"({"domain": "x.com", "extra": [1]})", "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.value_or("<none>"));
        EXPECT_EQ(outcome([&] { decodeBody<DomainHitRequest>(withBody(c.body), "No domain", "Bad domain"); }), c.expected);
    }
    EXPECT_EQ(outcome([&] { decodeBody<DomainHitRequest>(withBody("[]"), "Invalid request"); }), "400 Invalid request");
    EXPECT_EQ(decodeBody<DomainHitRequest>(withBody(R"({"domain": "x.com"})"), "m").domain, "x.com");
}

TEST(RequestBodyTest, TheStrictRoutesAnswer400OnlyWithoutABodyAndOtherwiseLetTheDecoderFail) {
    EXPECT_EQ(outcome([] { decodeBodyOrThrow<DomainHitRequest>(withBody(std::nullopt)); }), "400 Missing request body");
    // Caught by hand because the exact text is checked too, curly apostrophes included;
    // EXPECT_THROW below checks just the type.
    try {
        decodeBodyOrThrow<DomainHitRequest>(withBody(""));
        FAIL() << "an empty body decoded";
    } catch (const wire::ReadError& error) {
        EXPECT_STREQ(error.what(), "The data couldn\u2019t be read because it isn\u2019t in the correct format.");
    }
    EXPECT_THROW(decodeBodyOrThrow<DomainHitRequest>(withBody("{}")), wire::ReadError);
    EXPECT_EQ(decodeBodyOrThrow<DomainHitRequest>(withBody(R"({"domain": "y.org"})")).domain, "y.org");
}

}  // namespace
}  // namespace mevo::routes
