/*
 * Runs RegistrationBridge over HTTP against a local FakeHttpServer, so that both the values it
 * returns and the requests it sends can be checked. The fixture writes the fake's address into the
 * settings, and the bridge follows that setting from call to call, which lets a test change it
 * midway. Replies set with respond keep answering a path, while enqueued ones are used up in turn;
 * a path with no reply answers 404. The clock stands at noon on 5 March 2026, the day on which the
 * scripted records were updated.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unicode/locid.h>

#include "platform/http/HttpClient.h"
#include "services/registration/RegistrationBridge.h"
#include "state/AppSettings.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::FakeHttpServer;
using testing::FakeReply;

FakeReply jsonReply(const json& body, int status = 200) { return FakeReply::text(status, body.dump(), "application/json"); }

// The phone ends in 1234 and the e-mail is fixed, so tests can use both as proofs for any id. The
// code follows the id: 7 gives PX7. The update time lies on the fixture's day, without which a
// listing would leave the record out.
json todaysRecord(std::int64_t id, const std::string& firstName) {
    return {{"id", id},         {"first_name", firstName},          {"email", "guest@example.com"},
            {"phone", "(555) 000-1234"}, {"code", "PX" + std::to_string(id)}, {"status", "previewing"},
            {"updated_at", "2026-03-05T09:00:00+01:00"}};
}

class RegistrationBridgeTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the fake already has its port and the time
    // zone is in force when the local time is worked out.
    RegistrationBridgeTest() {
        UErrorCode status = U_ZERO_ERROR;
        // Names are sorted by locale rules, so the order must not depend on the machine's own
        // locale.
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        clock->set(testing::localTime(2026, 3, 5, 12, 0, 0));
        setAddress(fake.url("").substr(std::string("http://").size()));
    }

    void setAddress(const std::string& address) { settings->store().set("registrationMevoURL", address); }

    // Gives method and target in order of arrival, such as "GET /api/registrations/7", so a whole
    // chain of calls can be compared at once.
    std::vector<std::string> requestLines() const {
        std::vector<std::string> lines;
        for (const auto& recorded : fake.requests()) {
            lines.push_back(std::string(toString(recorded.request.method)) + " " + recorded.target);
        }
        return lines;
    }

    // A registration with an order of one package, as the server keeps it.
    void scriptRegistrationWithOrder(std::int64_t id) {
        const auto path = "/api/registrations/" + std::to_string(id);
        // The id is captured by value because the handler runs after this function has returned.
        fake.respond("GET", path, [id](const auto&) { return jsonReply(todaysRecord(id, "Ada")); });
        // The order's id, 90, differs from the registration's, so a bridge that asked for packages
        // under the registration's id would get a 404.
        fake.respond("GET", path + "/order", [](const auto&) { return jsonReply({{"id", 90}}); });
        fake.respond("GET", "/api/orders/90/packages", [](const auto&) {
            // Only "Prints" is expected back from verify; the "Saving" line is there to be left
            // out.
            return jsonReply(json::array({{{"title", "Prints"}, {"code", "P5"}, {"price", 12.5}, {"is_addon", false}},
                                          {{"title", "Saving"}, {"price", -2}, {"is_addon", false}, {"saving_source", "v"}}}));
        });
    }

    // Declared first and so destroyed last: the zone holds while the members below are built and
    // torn down. The clock and the home must likewise precede the settings, and the settings the
    // bridge, since each is handed to the next.
    testing::ScopedTimeZone zone{"Europe/Berlin"};
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths(), clock);
    FakeHttpServer fake;
    // The 64 * 1024 is the cap on a reply's size in bytes, which the test with a 70 KiB name goes
    // over.
    RegistrationBridge bridge{std::make_shared<http::HttpClient>(), settings,
                              RegistrationBridgeOptions{2s, 1s, 64 * 1024, 2, clock}};
};

TEST_F(RegistrationBridgeTest, WithoutAnAddressEveryOperationAnswersEmptyWithoutARequest) {
    // These settings are present but blank, the last one made of a no-break space and a tab. The
    // key that is absent altogether is tried after the loop.
    for (const std::string address : {"", "   ", "\u00a0\t"}) {
        SCOPED_TRACE(address);
        setAddress(address);
        EXPECT_FALSE(bridge.baseURL());
        EXPECT_TRUE(bridge.listRegistrations("").empty());
        EXPECT_EQ(bridge.registration(7), VerifyResult::notMatched());
        EXPECT_EQ(bridge.verify(7, "1234", std::nullopt), VerifyResult::notMatched());
        EXPECT_TRUE(bridge.registrationByCode("PX7").empty());
        // Returns nothing to compare, so only the empty request list at the end speaks for it.
        bridge.advance(7);
        EXPECT_FALSE(bridge.probeStatus());
    }
    settings->store().remove("registrationMevoURL");
    EXPECT_TRUE(bridge.listRegistrations("").empty());
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(RegistrationBridgeTest, RequestsFollowTheTypedAddressDirectly) {
    const auto port = std::to_string(fake.port());
    struct Case {
        std::string address;
        std::string line;
    };
    const std::vector<Case> cases{
        {" 127.0.0.1:" + port + "/ ", "GET /api/registrations"},
        {"http://127.0.0.1:" + port + "//", "GET //api/registrations"},
        {"HTTP://127.0.0.1:" + port, "GET /api/registrations"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        setAddress(c.address);
        const auto before = fake.requests().size();
        EXPECT_TRUE(bridge.listRegistrations("").empty());  // the fake answers 404
        // Exactly one more request per listing, so a retry after the 404 or a check beforehand
        // would fail here.
        ASSERT_EQ(fake.requests().size(), before + 1);
        EXPECT_EQ(requestLines().back(), c.line);
    }
}

TEST_F(RegistrationBridgeTest, ListsTodaysRegistrationsSortedByName) {
    auto list = json::array({todaysRecord(1, "bob"), todaysRecord(2, "Alice"), todaysRecord(3, "carol"),
                             todaysRecord(4, "Bob")});
    list.push_back(todaysRecord(5, "Eve"));
    // One second before midnight at the start of the fixture's day. Eve is otherwise like the
    // rest, so the date alone keeps her out.
    list.back()["updated_at"] = "2026-03-04T23:59:59+01:00";
    fake.respond("GET", "/api/registrations", [&](const auto&) { return jsonReply(list); });

    std::vector<std::string> names;
    for (const auto& summary : bridge.listRegistrations("")) names.push_back(summary.name);
    // "bob" and "Bob" are equal apart from case, so they stay in the order the server sent them,
    // id 1 before id 4.
    EXPECT_EQ(names, (std::vector<std::string>{"Alice", "bob", "Bob", "carol"}));
    // The dash is ignored, and the records share a phone ending in 1234, so the four of today
    // match.
    ASSERT_EQ(bridge.listRegistrations("12-34").size(), 4u);
    EXPECT_EQ(bridge.listRegistrations("carol"), (std::vector<RegSummary>{{3, "carol", std::nullopt}}));
}

TEST_F(RegistrationBridgeTest, AReplyThatIsNotExactlyA200ListGivesNothing) {
    struct Case {
        const char* name;
        FakeReply reply;
    };
    // The first record stays valid, so an empty result shows that one bad record discards the
    // whole list.
    auto withoutId = json::array({todaysRecord(1, "Ada"), todaysRecord(2, "Bea")});
    withoutId[1].erase("id");
    const std::vector<Case> cases{
        {"204", FakeReply::text(204, "")},
        {"201 with a list", jsonReply(json::array({todaysRecord(1, "Ada")}), 201)},
        {"one record without id", jsonReply(withoutId)},
        {"not JSON", FakeReply::text(200, "<html>")},
        {"larger than the cap", jsonReply(json::array({todaysRecord(1, std::string(70 * 1024, 'a'))}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 201, the list lacking an id and the oversized list all hold a record of today that
        // would be listed if the reply were accepted.
        fake.enqueue("GET", "/api/registrations", c.reply);
        EXPECT_TRUE(bridge.listRegistrations("").empty());
    }
}

TEST_F(RegistrationBridgeTest, VerifyReleasesTheCodeAndThePackagesOfTheIdAskedFor) {
    scriptRegistrationWithOrder(7);
    const auto expected = VerifyResult::match("PX7", {{"Prints", "P5", 12.5, false}});
    // "12-34" is reduced to its digits, 1234, the last four of the record's phone.
    EXPECT_EQ(bridge.verify(7, "12-34", std::nullopt), expected);
    // The calls depend on each other: the record is proved first, then its order gives 90, and 90
    // leads to the packages.
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /api/registrations/7", "GET /api/registrations/7/order",
                                                        "GET /api/orders/90/packages"}));
    EXPECT_EQ(bridge.verify(7, std::nullopt, " Guest@Example.COM "), expected);
    // Takes no proof at all, yet gives the same answer as a verify that succeeded.
    EXPECT_EQ(bridge.registration(7), expected);

    // A failed proof asks for no packages.
    const auto before = fake.requests().size();
    EXPECT_EQ(bridge.verify(7, "9999", "eve@example.com"), VerifyResult::notMatched());
    EXPECT_EQ(bridge.verify(7, std::nullopt, std::nullopt), VerifyResult::notMatched());
    // Two failed proofs cost one request each, for the record alone. That holds even when neither
    // digits nor e-mail were given.
    EXPECT_EQ(fake.requests().size(), before + 2);
}

TEST_F(RegistrationBridgeTest, AMissingOrderStillMatchesWithNoPackages) {
    fake.respond("GET", "/api/registrations/7", [](const auto&) { return jsonReply(todaysRecord(7, "Ada")); });
    EXPECT_EQ(bridge.registration(7), VerifyResult::match("PX7", {}));  // the order answers 404

    // Without a photo code nothing is released, even to the right phone digits.
    auto codeless = todaysRecord(8, "Bea");
    codeless["code"] = "";
    fake.respond("GET", "/api/registrations/8", [&](const auto&) { return jsonReply(codeless); });
    EXPECT_EQ(bridge.verify(8, "1234", std::nullopt), VerifyResult::notMatched());
    // Nothing is scripted for id 9, so its record answers 404. Unlike an order that is not found,
    // this means no match.
    EXPECT_EQ(bridge.registration(9), VerifyResult::notMatched());
}

TEST_F(RegistrationBridgeTest, ACodeTravelsTrimmedAndEscapedAsOnePathSegment) {
    struct Case {
        const char* code;
        const char* target;
    };
    // Trimming comes before escaping. The slash, question mark and hash turn into %2F, %3F and
    // %23, so a code can't add a path segment or begin a query, and the umlaut goes out as its two
    // UTF-8 bytes, C3 and A4.
    const std::vector<Case> cases{
        {" A B ", "/api/registrations/code/A%20B"},
        {"a/b?c#d", "/api/registrations/code/a%2Fb%3Fc%23d"},
        {"\u00a0K\u00e4se\t", "/api/registrations/code/K%C3%A4se"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(bridge.registrationByCode(c.code).empty());
        EXPECT_EQ(fake.requests().back().target, c.target);
    }
    // A code that is blank after trimming sends nothing, since the request would otherwise name no
    // code.
    const auto before = fake.requests().size();
    EXPECT_TRUE(bridge.registrationByCode("  \t").empty());
    EXPECT_EQ(fake.requests().size(), before);

    // The packages are those of the record the code names.
    scriptRegistrationWithOrder(7);
    fake.respond("GET", "/api/registrations/code/PX7", [](const auto&) { return jsonReply(todaysRecord(7, "Ada")); });
    EXPECT_EQ(bridge.registrationByCode("PX7"), (std::vector<PrepurchasedPackage>{{"Prints", "P5", 12.5, false}}));
}

TEST_F(RegistrationBridgeTest, AdvancePostsAndLogsWhatWentWrong) {
    testing::LogCapture log;
    fake.enqueue("POST", "/api/registrations/7/advance", FakeReply::text(200, ""));
    bridge.advance(7);
    ASSERT_EQ(fake.requests().size(), 1u);
    const auto posted = fake.requests().front();
    EXPECT_EQ(posted.target, "/api/registrations/7/advance");
    EXPECT_EQ(posted.request.body, "{}");
    EXPECT_NE(posted.head.find("Content-Type: application/json"), std::string::npos) << posted.head;

    // A 204 is a success in HTTP but counts as an error here, because advance expects exactly 200.
    fake.enqueue("POST", "/api/registrations/7/advance", FakeReply::text(204, ""));
    bridge.advance(7);
    EXPECT_TRUE(log.waitFor("ERROR REG advance id=7 returned 204"));

    // With the server gone there is no status to report, so the log line carries a reason instead.
    // The tests match only up to the colon, as the wording after it belongs to the transport.
    fake.stop();
    bridge.advance(7);
    EXPECT_TRUE(log.waitFor("ERROR REG advance id=7 failed: "));
    EXPECT_TRUE(bridge.listRegistrations("").empty());
    EXPECT_TRUE(log.waitFor("ERROR REG bridge GET /api/registrations failed: "));
    // The first advance got its 200, which must leave no line in the log.
    EXPECT_EQ(log.count(" returned 200"), 0);
}

TEST_F(RegistrationBridgeTest, TheProbeCountsOnlyA200) {
    fake.enqueue("GET", "/api/status", FakeReply::text(200, "up"));
    EXPECT_TRUE(bridge.probeStatus());
    fake.enqueue("GET", "/api/status", FakeReply::text(204, ""));
    EXPECT_FALSE(bridge.probeStatus());
    // The connection is made but no reply head comes, so only a time-out can end the probe.
    fake.enqueue("GET", "/api/status", FakeReply::misbehaving(FakeReply::Fault::stallBeforeHead));
    EXPECT_FALSE(bridge.probeStatus());  // after the probe's own, shorter time-out
}

}  // namespace
}  // namespace mevo
