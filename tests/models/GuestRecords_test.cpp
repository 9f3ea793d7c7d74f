/*
 * Tests the guest and registration records in both directions. A table feeds good and bad bodies
 * to the request readers, and bad ones must throw wire::ReadError. Later cases write records to
 * JSON, check that absent optionals leave no key, and read most of them back to compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "models/GuestRecords.h"
#include "models/RegistrationRecords.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

// Each request record: the bodies it takes and the ones it refuses.
TEST(GuestRecordsTest, RequestBodiesReadStrictly) {
    struct Case {
        const char* name;
        // Hides the record type behind a plain call, so different records fit in one table.
        std::function<void()> read;
        bool reads;
    };
    // Each helper returns a function that keeps its own copy of the body and parses it only when
    // called. Parsing at once would throw while the table is being built, outside the EXPECT
    // macros.
    const auto contact = [](json body) { return [body] { ContactSubmission::fromJson(body); }; };
    const auto claim = [](json body) { return [body] { FreePrintClaim::fromJson(body); }; };
    const auto favorites = [](json body) { return [body] { FavoritesPayload::fromJson(body); }; };
    const auto verify = [](json body) { return [body] { RegistrationVerifyRequest::fromJson(body); }; };
    // Whole numbers may be written as 2.0, but 2.5 is refused, and so is 1e19, which exceeds the
    // 64-bit maximum of about 9.22e18. Types are not converted: optIn as 1 and an id as "4" both
    // fail. One wrong element, such as the number among the image ids, refuses the whole list.
    const Case cases[] = {
        {"contact with a code only", contact({{"code", "C"}}), true},
        {"contact with null optionals", contact({{"code", "C"}, {"email", nullptr}, {"optIn", nullptr}}), true},
        {"contact without code", contact({{"email", "a@b.example"}}), false},
        {"contact optIn as 1", contact({{"code", "C"}, {"optIn", 1}}), false},
        {"claim", claim({{"code", "C"}, {"count", 2}}), true},
        {"claim count 2.0", claim({{"code", "C"}, {"count", 2.0}}), true},
        {"claim count 2.5", claim({{"code", "C"}, {"count", 2.5}}), false},
        {"claim count as text", claim({{"code", "C"}, {"count", "2"}}), false},
        {"claim count beyond 64 bits", claim({{"code", "C"}, {"count", 1e19}}), false},
        {"favourites empty list", favorites({{"code", "C"}, {"imageIds", json::array()}}), true},
        {"favourites without list", favorites({{"code", "C"}}), false},
        {"favourites with a number", favorites({{"code", "C"}, {"imageIds", {"A", 1}}}), false},
        {"verify with override only", verify({{"id", 4}, {"override", "1234"}}), true},
        {"verify id as text", verify({{"id", "4"}}), false},
        {"advance", [] { RegistrationAdvanceRequest::fromJson({{"id", 9}, {"extra", true}}); }, true},
        {"advance without id", [] { RegistrationAdvanceRequest::fromJson(json::object()); }, false},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message, since every row fails at the same two lines.
        SCOPED_TRACE(c.name);
        if (c.reads) {
            EXPECT_NO_THROW(c.read());
        } else {
            EXPECT_THROW(c.read(), wire::ReadError);
        }
    }
}

TEST(GuestRecordsTest, AbsentOptionalsAreLeftOutAndValuesRoundTrip) {
    const ContactSubmission bare{"C", std::nullopt, "555", std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(bare.toJson(), json({{"code", "C"}, {"phone", "555"}}));
    const ContactSubmission full{"C", "a@b.example", "555", "Ana", false, "K1"};
    EXPECT_EQ(ContactSubmission::fromJson(full.toJson()), full);
    // false is an answer, unlike an absent optIn, so it must be written.
    EXPECT_EQ(full.toJson().at("optIn"), false);

    // The count is required and always written; the unset third field leaves no key.
    EXPECT_EQ(FreePrintClaim({"C", 2, std::nullopt}).toJson(), json({{"code", "C"}, {"count", 2}}));
    EXPECT_EQ(FreePrintResponse::fromJson(FreePrintResponse{"C", 5}.toJson()), (FreePrintResponse{"C", 5}));
    // "A" appears twice on purpose: the list keeps its order and its repeats and is not treated as
    // a set.
    const FavoritesPayload favourites{"C", {"A", "B", "A"}};
    EXPECT_EQ(favourites.toJson(), json({{"code", "C"}, {"imageIds", {"A", "B", "A"}}}));

    // Absence is decided for each row, so only Ben's entry carries a reservationTime.
    const RegistrationListResponse list{{{1, "Ana", std::nullopt}, {2, "Ben", "10:30"}}};
    EXPECT_EQ(list.toJson(), json::parse(R"({"registrations":[{"id":1,"name":"Ana"},{"id":2,"name":"Ben","reservationTime":"10:30"}]})"));
    EXPECT_EQ(RegistrationListResponse::fromJson(list.toJson()), list);
    // An empty code is still written because it is a plain text and not an optional. 12.5 is exact
    // in binary, so the price compares reliably.
    const PrepurchasedResponse packages{{{"Print", "", 12.5, false}}};
    EXPECT_EQ(packages.toJson(), json::parse(R"({"packages":[{"code":"","isAddon":false,"price":12.5,"title":"Print"}]})"));
    EXPECT_EQ(PrepurchasedResponse::fromJson(packages.toJson()), packages);
}

TEST(GuestRecordsTest, APackagePriceThatIsNotFiniteFailsEncoding) {
    // The bad price lies inside a list row, so the whole reply must fail and not just lose that
    // package.
    const PrepurchasedResponse packages{{{"Print", "P", std::numeric_limits<double>::infinity(), false}}};
    EXPECT_THROW(packages.toJson(), wire::EncodeError);
}

}  // namespace
}  // namespace mevo
