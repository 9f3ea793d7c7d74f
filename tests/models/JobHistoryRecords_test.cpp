/*
 * Tests stored print jobs and their items: how strictly they are read, which keys they write, and
 * the values worked out from them. Most cases start from the smallest valid job and change one
 * thing. The route, the time of day and the destination are derived when asked for, and the route
 * must never appear in the written JSON.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/JobHistoryRecords.h"
#include "models/RemotePrintJobSummary.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

// Holds just the six required keys. Each call returns a new object, so a case can alter its copy
// without affecting the next.
json unlinkedJob() {
    return {{"jobId", "2024-06-01_10-00-00.000"}, {"code", "ABC"}, {"kioskId", "K1"},
            {"source", "local"}, {"status", "created"}, {"createdAt", "2024-06-01 10:00:00"}};
}

// Setting orderId is the only change, so the seventh key must be that one. No other absent
// optional may show up, not even as null.
TEST(JobRecordTest, AnUnlinkedJobHasExactlySixKeysAndALinkedOneSeven) {
    auto job = JobRecord::fromJson(unlinkedJob());
    EXPECT_EQ(job.toJson(), unlinkedJob());
    EXPECT_EQ(job.toJson().size(), 6u);
    job.orderId = "ORD-1";
    EXPECT_EQ(job.toJson().size(), 7u);
    EXPECT_EQ(job.toJson()["orderId"], "ORD-1");
}

TEST(JobRecordTest, DecodingTable) {
    struct Case {
        const char* name;
        // Edits a valid body in place, so each row states only what differs from it.
        std::function<void(json&)> change;
        bool reads;
    };
    const Case cases[] = {
        {"as written", [](json&) {}, true},
        {"optional null reads as absent", [](json& j) { j["remoteRoute"] = nullptr; }, true},
        {"unknown key ignored", [](json& j) { j["route"] = "ship"; }, true},
        {"every optional present", [](json& j) {
             // Fills all ten optional keys at once, showing that each accepts text.
             for (const char* key : {"orderId", "completedAt", "remoteRoute", "remoteAccount", "remoteLocation",
                                     "remoteShipAddress", "remoteCustomerName", "remoteCustomerPhone",
                                     "remoteCustomerEmail", "remoteTable"}) {
                 j[key] = "x";
             }
         }, true},
        {"required key missing", [](json& j) { j.erase("createdAt"); }, false},
        {"required key null", [](json& j) { j["code"] = nullptr; }, false},
        {"number for text", [](json& j) { j["status"] = 1; }, false},
        {"optional of the wrong type", [](json& j) { j["orderId"] = 7; }, false},
        {"not an object", [](json& j) { j = json::array(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = unlinkedJob();
        c.change(body);
        if (c.reads) {
            const auto job = JobRecord::fromJson(body);
            // One row adds a "route" key to the body. It is ignored on reading and must not come
            // back on writing.
            EXPECT_FALSE(job.toJson().contains("route"));
        } else {
            EXPECT_THROW(JobRecord::fromJson(body), wire::ReadError);
        }
    }
}

// The stored word is trimmed and compared without regard to case, so " ship\n" gives ship. It must
// match as a whole: "shipping" gives no route, just like an empty or absent word.
TEST(JobRecordTest, RouteIsDerivedFromTheStoredRouteWord) {
    struct Case {
        std::optional<std::string> remoteRoute;
        std::optional<RemotePrintRoute> expected;
    };
    const Case cases[] = {
        {" ship\n", RemotePrintRoute::ship},
        {"PICKUP", RemotePrintRoute::pickup},
        {"vendor", RemotePrintRoute::vendor},
        {"shipping", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remoteRoute.value_or("<absent>"));
        auto job = JobRecord::fromJson(unlinkedJob());
        job.remoteRoute = c.remoteRoute;
        EXPECT_EQ(job.route(), c.expected);
        EXPECT_FALSE(job.toJson().contains("route"));
    }
}

// 2.0 reads as 2 but 2.5 is refused. 1 << 40 does not fit in 32 bits, so it shows that the
// quantity stays 64 bits wide. true is refused as well, although C++ would convert it to 1.
TEST(JobItemRecordTest, QuantityIsAWholeNumber) {
    const json item = {{"packageId", "P"}, {"pluCode", "PLU"}, {"templatePath", "t"}, {"imagePath", "i"}, {"quantity", 2}};
    EXPECT_EQ(JobItemRecord::fromJson(item).toJson(), item);
    struct Case {
        json quantity;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {2.0, 2},
        {(std::int64_t{1} << 40), std::int64_t{1} << 40},
        {2.5, std::nullopt},
        {"2", std::nullopt},
        {true, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the case by its JSON text, which keeps 2 and "2" apart in a failure message.
        SCOPED_TRACE(c.quantity.dump());
        auto body = item;
        body["quantity"] = c.quantity;
        if (c.expected) {
            EXPECT_EQ(JobItemRecord::fromJson(body).quantity, *c.expected);
        } else {
            EXPECT_THROW(JobItemRecord::fromJson(body), wire::ReadError);
        }
    }
}

// Runs of spaces count as one break, and leading ones are skipped: "  2026-05-01   14:03:07
// extra" has three pieces and gives the second. With fewer than two pieces the input comes back
// untouched, so "14:03:07 " keeps its trailing space.
TEST(JobRecordTest, TimeOfDayPartIsTheSecondPieceBetweenSpaces) {
    struct Case {
        const char* createdAt;
        const char* expected;
    };
    const Case cases[] = {
        {"2026-05-01 14:03:07", "14:03:07"},
        {"2026-05-01T14:03:07", "2026-05-01T14:03:07"},  // no space: whole
        {"  2026-05-01   14:03:07  extra", "14:03:07"},
        {"14:03:07 ", "14:03:07 "},  // one piece: the text as it is
        {"", ""},
        {"   ", "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.createdAt);
        EXPECT_EQ(timeOfDayPart(c.createdAt), c.expected);
    }
}

// An empty text is treated like an absent one, so the dot appears only between two real parts.
// With neither part the result is absent, not an empty string.
TEST(JobRecordTest, DestinationJoinsTheAccountAndLocationThatAreNotEmpty) {
    struct Case {
        std::optional<std::string> account;
        std::optional<std::string> location;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Studio", "Lobby", "Studio \u00b7 Lobby"},
        {"Studio", std::nullopt, "Studio"},
        {"", "Lobby", "Lobby"},
        {"", "", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        JobRecord job;
        job.remoteAccount = c.account;
        job.remoteLocation = c.location;
        EXPECT_EQ(job.destination(), c.expected);
        // The summary must build the same line from the same inputs, so a change to either method
        // alone fails here.
        RemotePrintJobSummary summary;
        summary.account = c.account;
        summary.location = c.location;
        EXPECT_EQ(summary.accountLocationLine(), c.expected);
    }
}

}  // namespace
}  // namespace mevo
