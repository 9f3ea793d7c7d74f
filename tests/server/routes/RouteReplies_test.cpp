/*
 * Checks the helpers that build replies outside the standard JSON path: raw content, compact JSON
 * and the event acknowledgement. They are called directly, and the status, headers and body of the
 * result are compared.
 */
#include <gtest/gtest.h>

#include <limits>

#include "server/routes/RouteReplies.h"

namespace mevo::routes {
namespace {

using namespace mevo::http;

TEST(RouteRepliesTest, RawReplyCarriesItsTypeAndTheOpenOrigin) {
    const auto reply = rawReply("a,b\r\n", "text/csv", 200, {{"Cache-Control", "no-store"}});
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(reply.statusMessage, "OK");
    EXPECT_EQ(reply.body, "a,b\r\n");
    // The whole map is compared, so the caller's extra header is merged in and no other header may
    // appear.
    const std::map<std::string, std::string> headers = {
        {"Access-Control-Allow-Origin", "*"}, {"Cache-Control", "no-store"}, {"Content-Type", "text/csv"}};
    EXPECT_EQ(reply.headers, headers);
    EXPECT_EQ(rawReply("", "image/jpeg", 304).statusMessage, "Not Modified");
}

TEST(RouteRepliesTest, CompactJsonIsOneLineUnderPlainJsonWithInvalidUtf8Replaced) {
    // A lone 0xFF is not valid UTF-8 and comes out as EF BF BD, the replacement character. The
    // keys are given as b, a but written in sorted order.
    const nlohmann::json value = {{"b", {1, 2}}, {"a", std::string("caf\xff")}};
    const auto reply = compactJsonEncoded(value, 200);
    EXPECT_EQ(reply.headers.at("Content-Type"), "application/json");
    EXPECT_EQ(reply.headers.at("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(reply.body, "{\"a\":\"caf\xef\xbf\xbd\",\"b\":[1,2]}");
    EXPECT_FALSE(reply.encodingFailure);
}

TEST(RouteRepliesTest, CompactJsonOfANonFiniteNumberIsTheEncodingFailure) {
    // JSON has no infinity, so the requested 200 becomes a 500 with an error body, and
    // encodingFailure marks the reply.
    const auto reply = compactJsonEncoded(nlohmann::json{{"total", std::numeric_limits<double>::infinity()}}, 200);
    EXPECT_EQ(reply.statusCode, 500);
    EXPECT_EQ(nlohmann::json::parse(*reply.body), nlohmann::json({{"error", "Reply could not be encoded"}}));
    EXPECT_TRUE(reply.encodingFailure);
}

TEST(RouteRepliesTest, EventReplyIsSuccessWithItsCount) {
    for (const std::int64_t recorded : {1, 12}) {
        const auto reply = eventReply(recorded);
        EXPECT_EQ(reply.statusCode, 200);
        EXPECT_EQ(reply.headers.at("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(nlohmann::json::parse(*reply.body), nlohmann::json({{"recorded", recorded}, {"success", true}}));
    }
}

}  // namespace
}  // namespace mevo::routes
