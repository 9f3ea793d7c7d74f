/*
 * Drives the kiosk server's registration endpoints over loopback HTTP, with a scripted fake
 * playing the registration server behind them. The fixture installs a RegistrationBridge that
 * shares the kiosk server's settings and clock, so a test changes settings first, then sends a
 * request, then compares the JSON reply. Where it matters that nothing was asked, or what was
 * asked, the test also inspects the requests the fake recorded. The last test uses raw clients and
 * a gate on the fake's replies to show that slow lookups leave the workers free.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unicode/locid.h>

#include "platform/http/HttpClient.h"
#include "server/routes/RouteTestServer.h"
#include "services/registration/RegistrationBridge.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ScopedTimeZone.h"

namespace mevo::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Whole reply bodies compared by equality, so an extra key in a reply fails a test just as a wrong
// value does.
const json kNotMatched{{"matched", false}};
const json kDisabled{{"error", "Registration lookup disabled"}};

// The fields double as the proofs used below: the phone ends in 1234, the digits a guest gives as
// last4, and the e-mail is lower case so that a differently cased one can be tried. The code
// follows the id, so id 7 gives PX7.
FakeReply registrationReply(std::int64_t id) {
    return FakeReply::text(200,
                           json{{"id", id},
                                {"first_name", "Ada"},
                                {"phone", "(555) 000-1234"},
                                {"email", "ada@example.com"},
                                {"code", "PX" + std::to_string(id)},
                                {"status", "previewing"},
                                {"updated_at", "2026-03-05T10:00:00"}}
                               .dump(),
                           "application/json");
}

// A registration server fake and the kiosk server in front of it, lookup on, on 5 March.
class RegistrationRoutesTest : public ::testing::Test {
protected:
    // optionsWith runs before server exists, which works because it reads no member of the
    // fixture. The settings are written in the body, once the fake has a port and the server has a
    // store.
    explicit RegistrationRoutesTest(unsigned workers = 4) : server(optionsWith(workers)) {
        UErrorCode status = U_ZERO_ERROR;
        // The ICU default locale belongs to the whole process, so it is pinned here instead of
        // being taken from the machine.
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        // The day of the month matters: the 5th is what makes ZS05 today's support code in the
        // override cases.
        server.clock->set(localTime(2026, 3, 5, 12, 0, 0));
        set("featureRegistrationLookup", true);
        set("registrationMevoURL", "127.0.0.1:" + std::to_string(fake.port()));
    }

    RouteTestServer::Options optionsWith(unsigned workers) {
        RouteTestServer::Options options;
        options.workerThreads = workers;
        // The bridge gets the server's own settings and clock, so what a test sets later takes
        // effect without building a new bridge. The lambda captures nothing and works on the
        // server passed to it.
        options.services = [](RouteTestServer& s) {
            s.context.registration = std::make_shared<RegistrationBridge>(
                std::make_shared<http::HttpClient>(), s.settings, RegistrationBridgeOptions{2s, 1s, 1024 * 1024, 4, s.clock});
        };
        return options;
    }

    // Goes to the store beneath the settings object with whatever JSON type the test hands over,
    // which the wrongly typed flag case relies on.
    void set(const std::string& key, json value) { server.settings->store().set(key, std::move(value)); }

    std::optional<ParsedReply> post(const std::string& path, const std::string& body) const {
        return server.send("POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\n\r\n" + body);
    }
    // value() throws when no reply came, so the later uses of reply are reached with one present.
    // A status other than 200 is recorded as a failure, with the body as its text, and the body is
    // still returned for comparison.
    json verify(const json& body) const {
        const auto reply = post("/registration/verify", body.dump());
        EXPECT_EQ(reply.value().status, 200) << reply->body;
        return bodyOf(reply);
    }

    // Members are built in this order and destroyed in reverse: the zone is in force before the
    // server starts, and the fake outlives the server that sends requests to it.
    ScopedTimeZone zone{"Europe/Berlin"};
    FakeHttpServer fake;
    RouteTestServer server;
};

TEST_F(RegistrationRoutesTest, WithLookupOffOrNoAddressNothingIsAsked) {
    // A null feature or address means the key is removed, which is a different case from storing
    // false or an empty text.
    struct Case {
        const char* name;
        json feature;
        json address;
    };
    const std::vector<Case> cases{
        {"lookup off", false, "127.0.0.1:" + std::to_string(fake.port())},
        {"lookup unset", nullptr, "127.0.0.1:" + std::to_string(fake.port())},
        {"no address", true, nullptr},
        {"empty address", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings carry over from one case to the next, so both keys are written or removed each
        // time. The casts to void give the two branches of the conditional the same type.
        c.feature.is_null() ? (void)server.settings->store().remove("featureRegistrationLookup")
                            : (void)set("featureRegistrationLookup", c.feature);
        c.address.is_null() ? (void)server.settings->store().remove("registrationMevoURL")
                            : (void)set("registrationMevoURL", c.address);
        EXPECT_EQ(bodyOf(server.get("/registration/list?q=ada")), (json{{"registrations", json::array()}}));
        EXPECT_EQ(bodyOf(server.get("/registration/bycode/PX7")), (json{{"packages", json::array()}}));
        for (const auto& path : {"/registration/verify", "/registration/advance"}) {
            // The unreadable body gets 403 as well, not 400, so the lookup switch has to be
            // checked before the body is decoded.
            for (const auto& body : {std::string(R"({"id": 7})"), std::string("not json")}) {
                const auto reply = post(path, body);
                EXPECT_EQ(reply.value().status, 403);
                EXPECT_EQ(bodyOf(reply), kDisabled);
            }
        }
    }
    EXPECT_TRUE(fake.requests().empty());
}

// Three blanks are not an empty text, so the routes act as switched on: verify answers 200 without
// a match and advance answers ok, where an empty address gives 403 for both. Still no request
// leaves the kiosk.
TEST_F(RegistrationRoutesTest, ABlankAddressTurnsLookupOnButFindsNoServer) {
    set("registrationMevoURL", "   ");
    EXPECT_EQ(bodyOf(server.get("/registration/list")), (json{{"registrations", json::array()}}));
    EXPECT_EQ(verify({{"id", 7}, {"last4", "1234"}}), kNotMatched);
    EXPECT_EQ(bodyOf(post("/registration/advance", R"({"id": 7})")), (json{{"ok", true}}));
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(RegistrationRoutesTest, TheListPassesTheSearchText) {
    // The handler ignores its request and gives the same record for any search, so the empty
    // result for "grace" has to come from filtering on the kiosk's side.
    fake.respond("GET", "/api/registrations", [](const auto&) {
        return FakeReply::text(200, "[" + registrationReply(7).body + "]", "application/json");
    });
    // Just id and name go out in the list; the phone, e-mail and code that the registration server
    // sent along are held back.
    const json ada{{"registrations", json::array({{{"id", 7}, {"name", "Ada"}}})}};
    EXPECT_EQ(bodyOf(server.get("/registration/list")), ada);
    // The text decodes to " 12-34". It finds Ada through the digits 1234 at the end of the phone,
    // so neither the leading blank nor the dash may count.
    EXPECT_EQ(bodyOf(server.get("/registration/list?q=%2012-34")), ada);
    EXPECT_EQ(bodyOf(server.get("/registration/list?q=grace")), (json{{"registrations", json::array()}}));
}

TEST_F(RegistrationRoutesTest, AnOverrideReleasesWithoutProofOnlyWhenItMatchesExactly) {
    fake.respond("GET", "/api/registrations/7", [](const auto&) { return registrationReply(7); });
    const json matched{{"matched", true}, {"code", "PX7"}, {"packages", json::array()}};  // the order answers 404
    struct Case {
        const char* name;
        const char* staffCode;
        const char* supportPrefix;
        json confirm;  // null: unset
        json request;
        json reply;
    };
    // An override is trimmed but compared with its case, and a wrong one does not block a guest
    // whose last4 is right. The support code is the prefix plus the two-digit day, so on the 5th
    // ZS05 matches and ZS04 does not. An empty staff code or prefix switches that override off:
    // neither "" nor "05" releases anything. An e-mail proof ignores outer blanks and case. Id 8
    // has no handler on the fake, so it stays unmatched even with confirmation off.
    const std::vector<Case> cases{
        {"staff code with blanks", "Desk-9", "", nullptr, {{"id", 7}, {"last4", "0000"}, {"override", " \tDesk-9 "}}, matched},
        {"staff code in other case", "Desk-9", "", nullptr, {{"id", 7}, {"last4", "0000"}, {"override", "desk-9"}}, kNotMatched},
        {"other case, guest proves it", "Desk-9", "", nullptr, {{"id", 7}, {"last4", "1234"}, {"override", "desk-9"}}, matched},
        {"empty code and override", "", "", nullptr, {{"id", 7}, {"last4", "0000"}, {"override", ""}}, kNotMatched},
        {"blank override", "", "", nullptr, {{"id", 7}, {"last4", "0000"}, {"override", "  "}}, kNotMatched},
        {"today's support code", "", "ZS", nullptr, {{"id", 7}, {"override", "ZS05"}}, matched},
        {"yesterday's support code", "", "ZS", nullptr, {{"id", 7}, {"override", "ZS04"}}, kNotMatched},
        {"day alone, no prefix", "", "", nullptr, {{"id", 7}, {"override", "05"}}, kNotMatched},
        {"confirmation off", "", "", false, {{"id", 7}, {"last4", "0000"}}, matched},
        {"confirmation not a flag", "", "", "false", {{"id", 7}, {"last4", "0000"}}, kNotMatched},
        {"e-mail proof", "", "", true, {{"id", 7}, {"email", " ADA@example.com"}}, matched},
        {"unknown id", "", "", false, {{"id", 8}}, kNotMatched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("registrationOverrideCode", c.staffCode);
        set("registrationSupportCodePrefix", c.supportPrefix);
        // With the key removed, last4 0000 is still refused, so proof is required by default. A
        // stored JSON false lifts that; the text "false" does not.
        c.confirm.is_null() ? (void)server.settings->store().remove("registrationRequireConfirm")
                            : (void)set("registrationRequireConfirm", c.confirm);
        EXPECT_EQ(verify(c.request), c.reply);
    }
}

TEST_F(RegistrationRoutesTest, ABodyThatDoesNotReadIsRefused) {
    struct Case {
        const char* path;
        std::string body;
        const char* message;
    };
    // Lookup is on here, so the refusals come from decoding. The id must be present and a whole
    // JSON number: "7" as text and 7.5 both fail, as do an empty body and an array.
    const std::vector<Case> cases{
        {"/registration/verify", R"({"id": "7"})", "Invalid verify payload"},
        {"/registration/verify", R"({"last4": "1234"})", "Invalid verify payload"},
        {"/registration/verify", "", "Invalid verify payload"},
        {"/registration/advance", R"({"id": 7.5})", "Invalid advance payload"},
        {"/registration/advance", "[]", "Invalid advance payload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto reply = post(c.path, c.body);
        EXPECT_EQ(reply.value().status, 400);
        EXPECT_EQ(bodyOf(reply), (json{{"error", c.message}}));
    }
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(RegistrationRoutesTest, ByCodeTakesTheDecodedPathSegment) {
    // The segment decodes to " A B ", is trimmed to "A B" and encoded again for the outgoing path,
    // giving A%20B.
    EXPECT_EQ(bodyOf(server.get("/registration/bycode/%20A%20B%20")), (json{{"packages", json::array()}}));
    // Fatal on purpose, since front() on an empty list is undefined.
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests().front().target, "/api/registrations/code/A%20B");
    // A blank and a tab trim to nothing, so no second request is sent and the count stays at one.
    EXPECT_EQ(bodyOf(server.get("/registration/bycode/%20%09")), (json{{"packages", json::array()}}));
    EXPECT_EQ(fake.requests().size(), 1u);
}

TEST_F(RegistrationRoutesTest, AdvanceAnswersOkWhateverTheServerSays) {
    // Has to exist before the request, or the line it waits for could be missed.
    LogCapture log;
    // Even a 204 is logged as an error, yet the caller still gets ok.
    fake.enqueue("POST", "/api/registrations/7/advance", FakeReply::text(204, ""));
    EXPECT_EQ(bodyOf(post("/registration/advance", R"({"id": 7})")), (json{{"ok", true}}));
    EXPECT_TRUE(log.waitFor("ERROR REG advance id=7 returned 204"));
    // With the fake stopped the call fails in transport and takes the "failed:" log line instead
    // of "returned". The expected text ends at the colon because the rest is the transport's own
    // wording.
    fake.stop();
    EXPECT_EQ(bodyOf(post("/registration/advance", R"({"id": 7})")), (json{{"ok", true}}));
    EXPECT_TRUE(log.waitFor("ERROR REG advance id=7 failed: "));
}

class RegistrationRoutesOnTwoWorkersTest : public RegistrationRoutesTest {
protected:
    // Two workers against four held lookups: if a lookup kept its worker while waiting, the pool
    // would be used up and /status would get no answer.
    RegistrationRoutesOnTwoWorkersTest() : RegistrationRoutesTest(2) {}
};

TEST_F(RegistrationRoutesOnTwoWorkersTest, LookupsWaitingOnAHangingServerHoldNoRequestWorker) {
    // Shared between the test and the fake's handler, so one release lets all four held replies
    // go.
    const auto gate = std::make_shared<ReplyGate>();
    fake.respond("GET", "/api/registrations", [gate](const auto&) {
        auto reply = FakeReply::text(503, "busy");
        reply.heldUntil = gate;
        return reply;
    });
    std::vector<std::unique_ptr<LoopbackClient>> lookups;
    for (int i = 0; i < 4; ++i) {
        lookups.push_back(std::make_unique<LoopbackClient>(server.port));
        // Connection: close makes the server end the connection after the reply, which is what
        // readUntilClosed below waits for.
        lookups.back()->send("GET /registration/list HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    }
    // All four must have reached the fake first; otherwise /status could be answered merely
    // because the lookups had not started.
    ASSERT_TRUE(fake.waitForRequests(4));

    // Every lookup is with the server, yet the kiosk server still answers.
    const auto status = server.get("/status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 200);
    // Asking for one byte with no waiting time and getting nothing shows that the lookups were
    // still pending when /status was answered.
    for (const auto& lookup : lookups) EXPECT_EQ(lookup->receiveSome(1, 0ms), std::nullopt);

    // The released replies are 503, and the kiosk turns each into an empty list instead of passing
    // the error on.
    gate->release();
    for (const auto& lookup : lookups) {
        const auto bytes = lookup->readUntilClosed();
        ASSERT_TRUE(bytes);
        const auto reply = ParsedReply::parse(*bytes);
        ASSERT_TRUE(reply);
        EXPECT_EQ(bodyOf(reply), (json{{"registrations", json::array()}}));
    }
}

}  // namespace
}  // namespace mevo::testing
