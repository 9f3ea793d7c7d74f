/*
 * Checks how JSON bodies turn into typed records and back, and which ones are refused. Small
 * records defined here pull their fields through wire::ObjectReader in fromJson, and Line and
 * Sample write them back through wire::ObjectWriter, so the tests exercise the wire functions with
 * known shapes. Refusals while reading surface as wire::ReadError, while values that JSON cannot
 * hold surface as wire::EncodeError on the way out. Most reading tests start from a fresh valid
 * body and change one thing, so a failure points at that change. One test also runs an encoded
 * body through an HTTP client against a fake server.
 */
#include <gtest/gtest.h>

#include <limits>

#include "models/WireRecord.h"
#include "platform/http/HttpClient.h"
#include "support/FakeHttpServer.h"

namespace mevo {
namespace {

using nlohmann::json;

// Nested record that Sample and Bounded hold in lists, so reading either of them also covers
// conversion of each list element.
struct Line {
    std::string photoId;
    std::int64_t quantity = 0;
    static Line fromJson(const json& body) {
        wire::ObjectReader in(body);
        return {in.required<std::string>("photoId"), in.required<std::int64_t>("quantity")};
    }
    json toJson() const { return wire::ObjectWriter().required("photoId", photoId).required("quantity", quantity).take(); }
    bool operator==(const Line&) const = default;
};

// Mixes the kinds of field under test: plain text, flag, number, nested list, string map, and
// optionals of text and integer. Equality is defaulted, so comparing two samples also compares
// their lines, which is why Line needs operator== too.
struct Sample {
    std::string code;
    std::optional<std::string> note;
    bool paid = false;
    double total = 0;
    std::vector<Line> lines;
    std::map<std::string, std::string> tags;
    std::optional<std::int64_t> count;

    static Sample fromJson(const json& body) {
        wire::ObjectReader in(body);
        // The values fill the aggregate by position, so their order must stay that of the member
        // declarations. Moving a member without moving its read here would put a value in the
        // wrong field or stop the code compiling.
        return {in.required<std::string>("code"), in.optional<std::string>("note"), in.required<bool>("paid"),
                in.required<double>("total"), in.required<std::vector<Line>>("lines"),
                in.required<std::map<std::string, std::string>>("tags"), in.optional<std::int64_t>("count")};
    }
    // Required fields are written even when empty, while an optional without a value leaves its
    // key out.
    json toJson() const {
        return wire::ObjectWriter()
            .required("code", code)
            .optional("note", note)
            .required("paid", paid)
            .required("total", total)
            .required("lines", lines)
            .required("tags", tags)
            .optional("count", count)
            .take();
    }
    bool operator==(const Sample&) const = default;
};

// Smallest body that Sample accepts: note and count are left out, so a case can add them. It
// returns a new object each time, which callers may edit freely.
json baseBody() {
    return {{"code", "ABC"}, {"paid", true}, {"total", 12.5}, {"lines", json::array({{{"photoId", "p1"}, {"quantity", 2}}})},
            {"tags", json::object()}};
}

TEST(WireRecordTest, ReadingTable) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        bool reads;
    };
    // Each change edits a valid body in place, and reads tells whether the result must still be
    // accepted. 2.0 passes as an integer because it has no fraction, while 2.5 does not.
    // 9223372036854775808.0 is 2^63, one more than the largest int64, and a double holds it
    // exactly, so it has to be refused by range rather than by fraction.
    const Case cases[] = {
        {"as is", [](json&) {}, true},
        {"unknown keys ignored", [](json& b) { b["extra"] = {1, 2}; }, true},
        {"null optional is absent", [](json& b) { b["note"] = nullptr; }, true},
        {"empty optional text kept", [](json& b) { b["note"] = ""; }, true},
        {"empty list and map", [](json& b) { b["lines"] = json::array(); }, true},
        {"integer as 2.0", [](json& b) { b["count"] = 2.0; }, true},
        {"integer as 2.5", [](json& b) { b["count"] = 2.5; }, false},
        {"integer at 2^63", [](json& b) { b["count"] = 9223372036854775808.0; }, false},
        {"integer as unsigned past int64", [](json& b) { b["count"] = std::numeric_limits<std::uint64_t>::max(); }, false},
        {"flag as 1", [](json& b) { b["paid"] = 1; }, false},
        {"flag as text", [](json& b) { b["paid"] = "true"; }, false},
        {"missing required", [](json& b) { b.erase("code"); }, false},
        {"null required", [](json& b) { b["code"] = nullptr; }, false},
        {"optional of another kind", [](json& b) { b["note"] = 5; }, false},
        {"number as text", [](json& b) { b["total"] = "12.5"; }, false},
        {"bad nested element", [](json& b) { b["lines"].push_back({{"photoId", "p2"}}); }, false},
        {"null list element", [](json& b) { b["lines"].push_back(nullptr); }, false},
        {"map value of another kind", [](json& b) { b["tags"]["a"] = 1; }, false},
    };
    for (const auto& c : cases) {
        // Rebuilt for each case so that one change cannot leak into the next.
        auto body = baseBody();
        c.change(body);
        if (c.reads) {
            EXPECT_NO_THROW(wire::read<Sample>(body)) << c.name;
        } else {
            EXPECT_THROW(wire::read<Sample>(body), wire::ReadError) << c.name;
        }
    }
}

// Compares whole records rather than only checking that reading succeeds, so a null or unknown key
// that altered another field would show up.
TEST(WireRecordTest, NullAndUnknownKeysReadLikeTheirAbsence) {
    auto plain = wire::read<Sample>(baseBody());
    auto noisy = baseBody();
    noisy["note"] = nullptr;
    noisy["whatever"] = "x";
    EXPECT_EQ(wire::read<Sample>(noisy), plain);
}

TEST(WireRecordTest, WritingLeavesAbsentOptionalsOut) {
    auto sample = wire::read<Sample>(baseBody());
    // lines is required, so an emptied list must be written as [] and not dropped like an absent
    // optional.
    sample.lines.clear();
    auto written = sample.toJson();
    EXPECT_FALSE(written.contains("note"));
    EXPECT_FALSE(written.contains("count"));
    EXPECT_EQ(written["lines"], json::array());
    EXPECT_EQ(written["tags"], json::object());
    // An empty string is a present value: the key is written as "" and the record survives the
    // round trip unchanged.
    sample.note = "";
    EXPECT_EQ(sample.toJson()["note"], "");
    EXPECT_EQ(wire::read<Sample>(sample.toJson()), sample);
}

// JSON has no notation for NaN or infinity, and nlohmann's dump writes them as null. Without an
// explicit check the number would silently become a null.
TEST(WireRecordTest, NonFiniteNumbersFailToEncode) {
    auto sample = wire::read<Sample>(baseBody());
    sample.total = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(sample.toJson(), wire::EncodeError);
    // The infinity sits in an array inside an object, so the check has to descend into nested
    // values. The integer 2 in the next line shows that mixed number types pass.
    EXPECT_THROW(wire::requireFinite(json{{"a", {1.0, std::numeric_limits<double>::infinity()}}}), wire::EncodeError);
    EXPECT_NO_THROW(wire::requireFinite(json{{"a", {1.0, 2}}}));
}

TEST(WireRecordTest, CompactBodiesForOutsideServices) {
    // The keys are given as b, a and come out as a, b, because nlohmann's default object keeps its
    // keys sorted.
    EXPECT_EQ(wire::compactBody(json{{"b", json::array({1, 2.5, "x"})}, {"a", true}}), "{\"a\":true,\"b\":[1,2.5,\"x\"]}");
    EXPECT_EQ(wire::compactBody(json::object()), "{}");
    // 0xC3 opens a two-byte UTF-8 sequence that never gets its second byte. The expected bytes EF
    // BF BD are U+FFFD; nlohmann's default dump mode would throw here instead.
    EXPECT_EQ(wire::compactBody(json("caf\xC3")), "\"caf\xEF\xBF\xBD\"");  // invalid UTF-8 replaced
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(wire::compactBody(json{{"contacts", json::array({json{{"score", bad}}})}}), wire::EncodeError);
    }
}

// The caller makes the bytes before the request exists, so a body that cannot be encoded
// never leaves the machine.
TEST(WireRecordTest, ABodyWithNaNSendsNothing) {
    testing::FakeHttpServer fake;
    // One reply is queued for two posts, as only the second is expected to reach the server.
    fake.enqueue("POST", "/contacts", testing::FakeReply::text(200, "{}", "application/json"));
    http::HttpClient client;
    // Encoding happens while the request is being filled in, so an EncodeError leaves this lambda
    // before send is called.
    const auto post = [&](const json& payload) {
        http::ClientRequest request;
        request.method = http::Method::POST;
        request.url = fake.url("/contacts");
        request.body = wire::compactBody(payload);
        request.contentType = "application/json";
        return client.send(request);
    };
    EXPECT_THROW(post(json{{"total", std::numeric_limits<double>::quiet_NaN()}}), wire::EncodeError);
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_EQ(post(json{{"total", 1.5}}).status, 200);
    // ASSERT rather than EXPECT, because the next line indexes the first request and must not run
    // on an empty list.
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].request.body, "{\"total\":1.5}");
}

TEST(WireRecordTest, BodiesAreStrictJson) {
    EXPECT_THROW(wire::readBody<Sample>("{\"code\": NaN}"), wire::ReadError);
    EXPECT_THROW(wire::readBody<Sample>("[1]"), wire::ReadError);
    EXPECT_THROW(wire::readBody<Sample>(""), wire::ReadError);
    try {
        wire::readBody<Sample>("{}");
        // Reached only if nothing was thrown. FAIL records the failure and returns, so the catch
        // below cannot swallow it.
        FAIL();
    } catch (const wire::ReadError& error) {
        EXPECT_STREQ(error.what(), "The data couldn\u2019t be read because it is missing.");
    }
}

// Nesting is refused before anything is built, so a body of brackets costs one pass.
TEST(WireRecordTest, BodiesNestedDeeperThanTheLimitAreRefused) {
    // Builds balanced arrays around some text: depth 2 with "x" inside gives [[x]].
    const auto nested = [](int depth, const std::string& inside = "") {
        return std::string(static_cast<std::size_t>(depth), '[') + inside + std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_NO_THROW(wire::parseBody(nested(wire::kMaxBodyDepth)));
    // The object counts as one level, so with kMaxBodyDepth - 1 arrays inside it the body sits
    // exactly at the limit. One array more, two lines down, goes over.
    EXPECT_NO_THROW(wire::parseBody("{\"a\":" + nested(wire::kMaxBodyDepth - 1) + "}"));
    EXPECT_THROW(wire::parseBody(nested(wire::kMaxBodyDepth + 1)), wire::ReadError);
    EXPECT_THROW(wire::parseBody("{\"a\":" + nested(wire::kMaxBodyDepth) + "}"), wire::ReadError);
    // 16,777,216 opening brackets with no closing one must end in a ReadError rather than exhaust
    // the stack.
    EXPECT_THROW(wire::parseBody(std::string(16 * 1024 * 1024, '[')), wire::ReadError);
    // Brackets inside strings, escaped quotes included, are text.
    EXPECT_NO_THROW(wire::parseBody("{\"a\":\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"}"));
}

// Reads through the limiting accessors instead of the plain ones. toJson returns an empty object
// because no test here writes a Bounded.
struct Bounded {
    std::string id;
    std::optional<std::string> kiosk;
    double amount = 0;
    std::vector<Line> lines;
    static Bounded fromJson(const json& body) {
        wire::ObjectReader in(body);
        return {in.identifier("id"), in.optionalIdentifier("kiosk"), in.money("amount"), in.boundedList<Line>("lines")};
    }
    json toJson() const { return json::object(); }
};

TEST(WireRecordTest, IdentifiersListsAndAmountsAreBounded) {
    // update overwrites keys that exist and adds those that don't: a change to id replaces K1,
    // while kiosk is added to the base.
    const auto body = [](json change) {
        json base = {{"id", "K1"}, {"amount", 12.5}, {"lines", json::array()}};
        base.update(change);
        return base;
    };
    const json line = {{"photoId", "p"}, {"quantity", 1}};
    struct Case {
        const char* what;
        json change;
        bool reads;
    };
    // Ids and lists are tried at the limit and one past it. Amounts are bounded in both
    // directions: 1e9 and -1e9 read, -2e9 does not.
    const std::vector<Case> cases = {
        {"id at the limit", {{"id", std::string(wire::kMaxIdentifierBytes, 'k')}}, true},
        {"id over the limit", {{"id", std::string(wire::kMaxIdentifierBytes + 1, 'k')}}, false},
        {"optional id over the limit", {{"kiosk", std::string(wire::kMaxIdentifierBytes + 1, 'k')}}, false},
        {"list at the limit", {{"lines", json::array_t(wire::kMaxListEntries, line)}}, true},
        {"list over the limit", {{"lines", json::array_t(wire::kMaxListEntries + 1, line)}}, false},
        {"amount at the limit", {{"amount", 1e9}}, true},
        {"negative amount at the limit", {{"amount", -1e9}}, true},
        {"amount over the limit", {{"amount", 1e300}}, false},
        {"negative amount over the limit", {{"amount", -2e9}}, false},
        {"largest double", {{"amount", 1.7e308}}, false},
    };
    for (const auto& c : cases) {
        if (c.reads) {
            EXPECT_NO_THROW(wire::read<Bounded>(body(c.change))) << c.what;
        } else {
            EXPECT_THROW(wire::read<Bounded>(body(c.change)), wire::ReadError) << c.what;
        }
    }
    // Called directly, since JSON text has no way to carry infinity or NaN.
    EXPECT_FALSE(wire::isSaneMoney(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(wire::isSaneMoney(std::numeric_limits<double>::quiet_NaN()));
    // 1e400 is valid JSON syntax but exceeds the largest double, about 1.8e308. nlohmann reports
    // that with its own exception type, so this pins that callers see a ReadError.
    EXPECT_THROW(wire::readBody<Bounded>("{\"id\":\"K\",\"amount\":1e400,\"lines\":[]}"), wire::ReadError);
}

}  // namespace
}  // namespace mevo
