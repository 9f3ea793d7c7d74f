/*
 * Checks how heartbeat records turn into JSON and back: which JSON values a state entry accepts,
 * how a whole payload is written, and which error a bad one raises. The cases rest on a fixed
 * reading order for state values and on two separate error types, one for a value of the wrong
 * kind and one for an absent field.
 */
#include <gtest/gtest.h>

#include "models/WireRecord.h"
#include "services/housekeeping/HeartbeatPayload.h"

namespace mevo {
namespace {

TEST(HeartbeatStateValueTest, ReadsFlagThenWholeNumberThenText) {
    struct Case {
        const char* json;
        HeartbeatStateValue expected;
    };
    // The JSON type decides, not the look of the text: quoted "true" and "2" stay text. A number
    // written as 2.0 has no fraction and is read as the whole number 2.
    const Case cases[] = {
        {"true", {true}},
        {"false", {false}},
        {"3", {std::int64_t{3}}},
        {"-7", {std::int64_t{-7}}},
        {"2.0", {std::int64_t{2}}},
        {"\"running\"", {std::string("running")}},
        {"\"true\"", {std::string("true")}},
        {"\"2\"", {std::string("2")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeartbeatStateValue::fromJson(nlohmann::json::parse(c.json)), c.expected) << c.json;
    }
}

TEST(HeartbeatStateValueTest, AnythingElseIsUnexpected) {
    // The last two are whole numbers beyond a signed 64-bit integer: 18446744073709551615 is 2^64
    // - 1, about twice the largest value that fits. They must be refused, not wrapped or rounded.
    for (const char* json : {"2.5", "null", "[]", "{}", "1e300", "18446744073709551615"}) {
        try {
            HeartbeatStateValue::fromJson(nlohmann::json::parse(json));
            ADD_FAILURE() << json << " was read";
        } catch (const HeartbeatStateError& error) {
            EXPECT_STREQ(error.what(), "Unexpected heartbeat state value") << json;
        }
    }
}

TEST(HeartbeatPayloadTest, WritesBareValuesAndReadsItselfBack) {
    HeartbeatPayload payload{"EVT-1", "SER-9", "dozozezur", "1.0.0",
                             {{"status", {std::string("running")}},
                              {"connectedClients", {std::int64_t{4}}},
                              {"paused", {false}}}};
    const auto json = payload.toJson();
    // The JSON library keeps object keys sorted, so the text is alphabetical whatever the order of
    // the fields above.
    EXPECT_EQ(json.dump(), "{\"app\":\"dozozezur\",\"eventcode\":\"EVT-1\",\"serial\":\"SER-9\","
                           "\"state\":{\"connectedClients\":4,\"paused\":false,\"status\":\"running\"},"
                           "\"version\":\"1.0.0\"}");
    EXPECT_EQ(HeartbeatPayload::fromJson(json), payload);
}

TEST(HeartbeatPayloadTest, ANullStateValueFailsAsUnexpectedNotAsMissing) {
    const auto json = nlohmann::json::parse(
        R"({"eventcode":"","serial":"s","app":"a","version":"v","state":{"status":null}})");
    // The status key is present, so its null is a bad value. Only leaving out the state
    // altogether, as below, is a read error of the record.
    EXPECT_THROW(HeartbeatPayload::fromJson(json), HeartbeatStateError);
    const auto noState = nlohmann::json::parse(R"({"eventcode":"","serial":"s","app":"a","version":"v"})");
    EXPECT_THROW(HeartbeatPayload::fromJson(noState), wire::ReadError);
}

}  // namespace
}  // namespace mevo
