/*
 * Tests how sold entitlements are queued in the settings store, sent to a loopback server and
 * kept, refused or recorded according to the reply. Most tests queue grants, line up the server's
 * replies, run a pass and then compare the stored queue, the recorded requests and the log. The
 * service reaches its surroundings through functions that the fixture supplies, so the clock,
 * active sale and till keys can change under a running service. Passes are asynchronous and have
 * to be waited for. The rules tests at the end check the pure text and number conversions without
 * a fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/SettingsStore.h"
#include "platform/http/HttpClient.h"
#include "services/cloud/EntitlementRules.h"
#include "services/cloud/EntitlementService.h"
#include "services/credentials/CredentialSet.h"
#include "services/intake/EntitlementTask.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "state/SettingsCatalogue.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace rules = entitlement_rules;
constexpr const char* kPath = "/entitlements/newentitlement/";
// Well formed when no prefix is set: four letters or digits, an eight-character till id in lower
// case, an underscore and 32 more characters.
constexpr const char* kTillKey = "ABCDefgh1234_0123456789abcdef0123456789abcdef";

// Holds the service together with the fakes behind it. Tests steer it through clock, sale,
// tillKeys and refuseTillKeys, and read results from the stored queue and from gallery.
class Entitlements : public ::testing::Test {
protected:
    // The service is built in the body, when the settings, client and other members already exist.
    Entitlements() { service = make(); }
    ~Entitlements() override {
        // The service goes first, because its send function uses the client and several others
        // refer to this fixture.
        service.reset();
        client->shutdown();
    }

    // Builds a service over the same store. A second call therefore acts as a restart: stored
    // grants survive, while what the old service held in memory is gone.
    std::unique_ptr<EntitlementService> make() {
        EntitlementService::Surroundings surroundings;
        // This shared pointer points at the store but shares ownership of settings, so the
        // settings object stays alive as long as the service uses its store.
        surroundings.store = std::shared_ptr<SettingsStore>(settings, &settings->store());
        surroundings.send = [client = client](const http::ClientRequest& request) { return client->send(request); };
        surroundings.endpoint = [this] { return std::optional<std::string>(gallery.url(kPath)); };
        // The map is looked up at each call, so a key that a test adds later is found without
        // building a new service. An unknown account gives no value.
        surroundings.tillKey = [this](const std::string& account) -> std::optional<std::string> {
            const auto it = tillKeys.find(account);
            return it == tillKeys.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        surroundings.saveTillKey = [this](const std::string& key, const std::string& account) {
            // A refusal reports false and changes nothing. An empty account is accepted without
            // storing anything, and an empty key removes the account's entry.
            if (refuseTillKeys) return false;
            if (account.empty()) return true;
            if (key.empty()) {
                tillKeys.erase(account);
            } else {
                tillKeys[account] = key;
            }
            return true;
        };
        surroundings.tillKeyPrefix = [this] { return settings->tillKeyPrefix(); };
        surroundings.activeSale = [this] { return sale; };
        surroundings.now = [clock = clock] { return clock->now(); };
        surroundings.foldWindow = std::nullopt;  // passes are started by the test
        return std::make_unique<EntitlementService>(std::move(surroundings));
    }

    // Replies are used up in the order given, one for each post, so a test queues as many as it
    // expects posts.
    void answer(std::vector<testing::FakeReply> replies) {
        for (auto& reply : replies) gallery.enqueue("POST", kPath, std::move(reply));
    }
    static testing::FakeReply json(const std::string& body, int status = 200) {
        return testing::FakeReply::text(status, body, "application/json");
    }
    // Runs one complete pass. The wait is needed because sending goes on after sendPending()
    // returns.
    void pass() {
        service->sendPending();
        service->waitIdle();
    }
    // Parses the body of the post at this index, counted over the whole test. An index past the
    // end throws, and a post without a body gives JSON null.
    nlohmann::json sentBody(std::size_t index) const {
        return nlohmann::json::parse(gallery.requests().at(index).request.body.value_or("null"));
    }
    std::vector<std::int64_t> quantities() const {
        std::vector<std::int64_t> found;
        for (const auto& grant : service->loadPending()) found.push_back(grant.quantity);
        return found;
    }

    static http::HttpClientOptions loopbackOnly() {
        http::HttpClientOptions options;
        options.loopbackOnly = true;
        return options;
    }

    testing::LogCapture capture;
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    // Needs home and clock, so it has to stay below them: members are initialised in declaration
    // order.
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths(), clock);
    testing::FakeHttpServer gallery;
    std::shared_ptr<http::HttpClient> client = std::make_shared<http::HttpClient>(loopbackOnly());
    std::map<std::string, std::string> tillKeys;
    bool refuseTillKeys = false;
    // Read through a function at each use, so clearing it in a test takes the active sale away
    // from a running service.
    std::optional<EntitlementService::Sale> sale = EntitlementService::Sale{"acct1", "LOC-0042"};
    std::unique_ptr<EntitlementService> service;
};

TEST_F(Entitlements, AGrantIsStoredAtOnceAndSentAsItsDocument) {
    service->grant("A1", 2, "PKG");
    // On disk before grant() returned: a fresh process reads it.
    const auto reopened = AppSettings::open(home.paths(), clock);
    const auto stored = decodeStoredGrants(reopened->store().get(EntitlementService::kPendingKey));
    ASSERT_EQ(stored.grants.size(), 1u);
    const auto grant = stored.grants[0];
    // The id starts with the last part of the location code: "0042-" is five characters, and
    // fifteen more follow.
    EXPECT_EQ(grant.ledgroId.size(), 20u);
    EXPECT_TRUE(grant.ledgroId.starts_with("0042-"));
    EXPECT_EQ(grant.breakdown, (std::map<std::string, std::int64_t>{{"PKG", 2}}));

    answer({json(R"({"msg":"success"})")});
    pass();
    ASSERT_EQ(gallery.requests().size(), 1u);
    // The whole object is compared, so an extra field would fail as well. The breakdown is stored
    // with the grant but isn't part of what is sent.
    EXPECT_EQ(sentBody(0), nlohmann::json({{"account", "acct1"}, {"locationid", "LOC-0042"}, {"code", "A1"},
                                           {"ledgroid", grant.ledgroId}, {"tag", ""}, {"source", "kiosk"},
                                           {"admin_suppress_ready", 1}, {"purchased", 2}}));
    EXPECT_FALSE(gallery.requests()[0].request.header("x-api-key"));
    EXPECT_TRUE(service->loadPending().empty());
    const auto history = service->loadSentHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].ledgroId, grant.ledgroId);
    EXPECT_TRUE(capture.waitFor("ENTITLEMENT recorded 2 entitlements for code A1 ledgroid=" + grant.ledgroId + " — success"));

    // The key is added while the service is running, and the next grant must already carry it as a
    // header. Before that, with no key stored, the header was left out.
    tillKeys["acct1"] = kTillKey;
    service->grant("B2", 1, std::nullopt);
    answer({json(R"({"msg":"success"})")});
    pass();
    EXPECT_EQ(gallery.requests().at(1).request.header("x-api-key"), kTillKey);
    EXPECT_EQ(capture.text().find(kTillKey), std::string::npos);
}

TEST_F(Entitlements, PackageSalesAreSplitAndFoldIntoAWaitingGrant) {
    service->packageSold("C1", "PKG-A", 120);
    // A package grant holds at most 50, so 120 is split into 50, 50 and 20.
    EXPECT_EQ(quantities(), (std::vector<std::int64_t>{50, 50, 20}));

    service = make();
    // Empties the queue, so that the C1 grants don't show up in the quantities below.
    settings->store().remove(EntitlementService::kPendingKey);
    service->packageSold("C2", "PKG-A", 30);
    service->packageSold("C2", "pkga", 120);  // the same package written differently
    // The waiting 30 is first topped up to 50 with 20 of the new 120. The remaining 100 become two
    // grants of 50.
    EXPECT_EQ(quantities(), (std::vector<std::int64_t>{50, 50, 50}));
    // Case and the hyphen don't matter when packages are matched, and the grant keeps the spelling
    // it was first sold under.
    EXPECT_EQ(service->loadPending().front().plu, "PKG-A");

    // A counted grant never folds into a package grant; a second counted one does fold.
    service->grant("C2", 3, "X");
    service->grant("C2", 4, "Y");
    const auto pending = service->loadPending();
    ASSERT_EQ(pending.size(), 4u);
    // The three package grants stay as they were. The counted ones merge into a single fourth
    // grant, with 3 + 4 = 7 and both sources kept apart in its breakdown.
    EXPECT_EQ(pending.back().count, 7);
    EXPECT_EQ(pending.back().breakdown, (std::map<std::string, std::int64_t>{{"X", 3}, {"Y", 4}}));
}

TEST_F(Entitlements, WithoutAnActiveSaleNothingIsQueued) {
    sale = std::nullopt;
    service->grant("A1", 2, std::nullopt);
    service->packageSold("A1", "PKG", 1);
    EXPECT_TRUE(service->loadPending().empty());
    // Each of the two calls logs its own skip line.
    EXPECT_EQ(capture.count("ENTITLEMENT skipped — no active credential set"), 2);
    service->grant("A1", 0, std::nullopt);
    // The count stays at 1 from the first grant, which shows that a count of zero returns before
    // it logs anything.
    EXPECT_EQ(capture.count("ENTITLEMENT grant called"), 1);
}

// A message of success or an entitlement id settles a grant. An empty object, an HTTP error or a
// refusal leaves it in the queue.
TEST_F(Entitlements, EachReplyIsActedOn) {
    const struct {
        const char* what;
        testing::FakeReply reply;
        bool stillPending;
        const char* logLine;
    } cases[] = {
        {"success", json(R"({"msg":"success"})"), false, "ENTITLEMENT recorded"},
        {"an entitlement id", json(R"({"entitlementid":42})"), false, "ENTITLEMENT recorded"},
        {"an empty object", json("{}"), true, "will retry — code A1 ledgroid="},
        {"a server error", json("", 500), true, ": HTTP 500"},
        {"a refusal", json(R"({"msg":"no code sent"})"), true, "ENTITLEMENT refused — code A1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left pending, so the single queued reply goes to this
        // case's grant.
        settings->store().remove(EntitlementService::kPendingKey);
        service->grant("A1", 1, std::nullopt);
        answer({c.reply});
        // Two cases look for the same log line, so the wait below is for one more than were there
        // before.
        const auto before = capture.count(c.logLine);
        pass();
        EXPECT_EQ(service->loadPending().size(), c.stillPending ? 1u : 0u);
        if (c.stillPending) {
            // The mark stays set even after a refusal, because the post did go out. It later
            // decides how a duplicate id is understood.
            EXPECT_TRUE(service->loadPending()[0].sendStarted);
        }
        EXPECT_TRUE(capture.waitFor(c.logLine, before + 1));
    }
    EXPECT_TRUE(capture.waitFor("an answer with no message"));
}

TEST_F(Entitlements, AFailureDoesNotStopTheNextGrant) {
    service->grant("A1", 1, std::nullopt);
    service->grant("B2", 1, std::nullopt);
    // The replies go out in queue order: A1 meets the 500 and stays, and B2 is still sent and
    // recorded in the same pass.
    answer({json("", 500), json(R"({"msg":"success"})")});
    pass();
    ASSERT_EQ(gallery.requests().size(), 2u);
    const auto pending = service->loadPending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].code, "A1");
}

TEST_F(Entitlements, AskedToWaitEverySendStopsUntilThen) {
    // The waiting time is held between 1 and 86400 seconds: "0" is raised to 1 and "999999" is cut
    // to 86400. Without a header it is 300.
    const struct {
        std::optional<std::string> retryAfter;
        std::int64_t seconds;
    } cases[] = {{"0", 1}, {"999999", 86400}, {std::nullopt, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retryAfter.value_or("none"));
        service = make();  // a restart lifts any hold
        auto reply = json("", 429);
        if (c.retryAfter) reply.headers.emplace_back("Retry-After", *c.retryAfter);
        service->grant("W" + std::to_string(c.seconds), 1, std::nullopt);
        answer({reply});
        const auto sent = gallery.requests().size();
        pass();
        EXPECT_TRUE(capture.waitFor("ENTITLEMENT told to wait " + std::to_string(c.seconds) + "s — stopping until then"));
        // One millisecond before the end the hold must still be in force, so the next pass sends
        // nothing.
        clock->advance(std::chrono::seconds(c.seconds) - std::chrono::milliseconds(1));
        pass();
        EXPECT_EQ(gallery.requests().size(), sent + 1) << "nothing is sent while held";
        clock->advance(std::chrono::milliseconds(1));
        answer({json(R"({"msg":"success"})")});
        pass();
        // The end itself is no longer held. The two posts are the one that was told to wait and
        // the one sent now.
        EXPECT_EQ(gallery.requests().size(), sent + 2);
        EXPECT_TRUE(service->loadPending().empty());
    }
    EXPECT_TRUE(capture.waitFor("— Galvora asked this address to wait"));
}

// A duplicate id can mean two things. On a first send the id belongs to something else, so the
// grant gets a new one and stays pending; after an earlier send it shows that the grant had
// already been recorded.
TEST_F(Entitlements, ADuplicateIdIsRecordedOnlyWhenTheGrantWasStartedBefore) {
    service->grant("A1", 1, std::nullopt);
    const auto oldId = service->loadPending()[0].ledgroId;
    answer({json(R"({"msg":"ledgro id already exists"})")});
    pass();
    EXPECT_EQ(gallery.requests().size(), 1u) << "not sent again in the same pass";
    auto pending = service->loadPending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_NE(pending[0].ledgroId, oldId);
    // The new id hasn't been sent yet, so the mark must be cleared. Otherwise another duplicate
    // would wrongly count as this grant's own record.
    EXPECT_FALSE(pending[0].sendStarted);

    // A grant that went out before and now meets its own id was recorded then.
    answer({json("", 502), json(R"({"msg":"ledgro id already exists"})")});
    // This pass meets the 502, which leaves the grant marked as started under its new id. The next
    // one meets the duplicate reply and settles it.
    pass();
    pass();
    EXPECT_TRUE(service->loadPending().empty());
    EXPECT_TRUE(capture.waitFor("already recorded by an earlier try"));
}

// Grants of one refused package are treated as a group: a single grant is sent as a probe, and its
// result decides for the others.
TEST_F(Entitlements, ARefusedPackageGroupIsProbedOnItsScheduleAndClearedTogether) {
    for (const char* code : {"C1", "C2", "C3"}) service->packageSold(code, "PKG", 1);
    answer({json(R"({"msg":"unknown plucode"})")});
    pass();
    EXPECT_EQ(gallery.requests().size(), 1u);
    // Only C1 was sent, yet the refusal is counted on all three grants, so C2 and C3 don't go out
    // just to be refused as well.
    for (const auto& grant : service->loadPending()) EXPECT_EQ(grant.refusals, 1);

    // A new sale of the refused package waits with its group.
    service->packageSold("C4", "pkg", 1);
    // The sale is written "pkg" but matches "PKG", and it takes over the group's refusal without
    // having been sent.
    EXPECT_EQ(service->loadPending().back().refusal, "unknown plucode");

    // The first wait is 60 seconds. At 59 nothing is sent, and one second later the probe goes
    // out.
    clock->advance(std::chrono::seconds(59));
    pass();
    EXPECT_EQ(gallery.requests().size(), 1u);
    clock->advance(std::chrono::seconds(1));
    answer({json(R"({"msg":"unknown plucode"})")});
    pass();
    EXPECT_EQ(gallery.requests().size(), 2u) << "one probe for the group";
    for (const auto& grant : service->loadPending()) EXPECT_EQ(grant.refusals, 2);

    // After the second refusal the wait grows to 300 seconds, tested again just before and exactly
    // at its end.
    clock->advance(std::chrono::seconds(299));
    pass();
    EXPECT_EQ(gallery.requests().size(), 2u);
    clock->advance(std::chrono::seconds(1));
    // Four replies are needed, one for the probe and three for the rest of the group. With the two
    // earlier posts that makes six.
    for (int i = 0; i < 4; ++i) answer({json(R"({"msg":"success"})")});
    pass();
    EXPECT_EQ(gallery.requests().size(), 6u) << "the probe went through, the rest follow in the same pass";
    EXPECT_TRUE(service->loadPending().empty());
}

TEST_F(Entitlements, RetryPendingDuringAPassAddsOnePassWithRefusedGrants) {
    // R1 is refused first, so an ordinary pass straight afterwards leaves it alone and only a
    // retry sends it.
    service->grant("R1", 1, std::nullopt);
    answer({json(R"({"msg":"no code sent"})")});
    pass();
    ASSERT_EQ(service->loadPending().at(0).refusal, "no code sent");

    service->grant("N2", 1, std::nullopt);
    auto gate = std::make_shared<testing::ReplyGate>();
    auto held = json(R"({"msg":"success"})");
    held.heldUntil = gate;
    // The held reply is for N2 and keeps the pass open. The second one is for R1 in the pass that
    // follows.
    answer({held, json(R"({"msg":"success"})")});
    service->sendPending();
    ASSERT_TRUE(gallery.waitForRequests(2));
    // Two retries during a pass add only one further pass. The three posts are R1's refusal, N2
    // and R1 again.
    service->retryPending();
    service->retryPending();
    service->sendPending();  // ignored while busy
    gate->release();
    service->waitIdle();
    EXPECT_EQ(gallery.requests().size(), 3u);
    EXPECT_TRUE(service->loadPending().empty());
}

TEST_F(Entitlements, OneUnreadableStoredEntryCostsOnlyItselfAndIsKept) {
    const auto good = rules::makeLedgroId("LOC-0042", clock->now());
    // The second entry has a count but no code, so it can't be read as a grant, while the first is
    // complete.
    const std::string stored =
        R"([{"code":"G1","count":2,"ledgroId":")" + good + R"(","account":"acct1","locationId":"LOC-0042"},{"count":1}])";
    settings->store().set(EntitlementService::kPendingKey, stored);
    answer({json(R"({"msg":"success"})")});
    pass();
    ASSERT_EQ(gallery.requests().size(), 1u);
    EXPECT_EQ(sentBody(0)["code"], "G1");
    EXPECT_TRUE(capture.waitFor("ENTITLEMENT stored grant unreadable — skipped"));
    bool kept = false;
    const auto snapshot = settings->store().snapshot();
    for (const auto& [key, value] : snapshot.items()) {
        // The copy holds the whole stored text, readable entry included, and not just the part
        // that failed.
        if (key.starts_with(std::string(EntitlementService::kPendingKey) + ".unreadable-")) kept = value == stored;
    }
    EXPECT_TRUE(kept);
}

TEST_F(Entitlements, TheKioskStepsMakeTheirCallsInOrder) {
    // The tasks take a shared pointer, so the fixture gives up its service here. The new owner
    // ends with the test body, before the destructor shuts the client down.
    std::shared_ptr<EntitlementService> shared(std::move(service));
    // The call only builds a task; the trailing parentheses run it at once.
    jobEntitlementTask({"J1", 3, "PRINT", std::nullopt}, shared)();
    // The count of 0 grants nothing by itself, but the package code still makes one package sale
    // with a quantity of 1.
    jobEntitlementTask({"J2", 0, "ONLINE", "ONLINE"}, shared)();
    // An order carries its packages with their quantities. Its own count of 0 adds no grant, which
    // is why only three are pending in the end.
    orderEntitlementTask({"O1", 0, {{"DIGI", 2}}}, shared)();
    const auto pending = shared->loadPending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].count, 3);
    EXPECT_EQ(pending[1].plu, "ONLINE");
    EXPECT_EQ(pending[1].quantity, 1);
    EXPECT_EQ(pending[2].plu, "DIGI");
    EXPECT_EQ(pending[2].quantity, 2);
    jobEntitlementTask({"J3", 3, "PRINT", std::nullopt}, nullptr)();  // no service: nothing
    service = nullptr;
}

TEST_F(Entitlements, StaffRemoveOnlyARefusedGrant) {
    service->packageSold("A1", "PKG", 1);
    answer({json(R"({"msg":"unknown plucode"})")});
    pass();
    service->grant("B2", 1, std::nullopt);  // waiting, never refused
    const auto before = service->loadPending();
    ASSERT_EQ(before.size(), 2u);
    const auto refused = before[0].ledgroId;
    const auto waiting = before[1].ledgroId;

    // None of these may change the queue: a grant that was never refused, an id that isn't stored
    // and an empty id. The full lists are compared, so a changed field would show as well.
    for (const auto& id : {waiting, std::string("NOPE-26-000000000000"), std::string()}) {
        service->removePending(id);
        EXPECT_EQ(service->loadPending(), before) << id;
    }
    EXPECT_EQ(capture.count("ENTITLEMENT removed by staff"), 0);

    service->removePending(refused);
    const auto after = service->loadPending();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].ledgroId, waiting);
    EXPECT_TRUE(capture.waitFor("ENTITLEMENT removed by staff — code=A1 ledgroid=" + refused +
                                " sale=PKG reason=unknown plucode"));

    // Gone for good: staff's retry sends only the other one.
    answer({json(R"({"msg":"success"})")});
    // A retry also takes refused grants, so the removed one would be sent here if it were still
    // stored.
    service->retryPending();
    service->waitIdle();
    ASSERT_EQ(gallery.requests().size(), 2u);
    EXPECT_EQ(sentBody(1)["ledgroid"], waiting);
}

// The standard surroundings, so the key the pane stores is the one a grant is sent with.
TEST_F(Entitlements, AStaffTillKeyIsStoredTrimmedAndRidesWithItsAccountsGrants) {
    // Uses the standard surroundings in place of the fixture's functions, so address, account and
    // key all come from the settings and secrets.
    auto& store = settings->store();
    store.set(settings_catalogue::galleryUploadBaseURL.key, gallery.url(""));
    CredentialSet set;
    set.name = "Venue";
    set.rk7Account = "Harbor";
    set.rk7Location = "LOC-0042";
    store.set(settings_catalogue::credentialSets.key, nlohmann::json::array({toJson(set)}).dump());
    auto surroundings = EntitlementService::standard(settings, client, clock);
    surroundings.foldWindow = std::nullopt;
    service = std::make_unique<EntitlementService>(std::move(surroundings));

    ASSERT_TRUE(service->setTillKey("  " + std::string(kTillKey) + "\r\n", "Harbor"));
    EXPECT_TRUE(capture.waitFor("ENTITLEMENT till key saved for account Harbor"));
    // The key is stored under the account name in lower case, without the blanks and line break
    // around it.
    EXPECT_EQ(settings->secrets().keychainLoad("tillEntitlementsKey.harbor"), kTillKey);
    service->grant("A1", 1, std::nullopt);
    answer({json(R"({"msg":"success"})")});
    pass();
    ASSERT_EQ(gallery.requests().size(), 1u);
    EXPECT_EQ(gallery.requests()[0].request.header("x-api-key"), kTillKey);

    // Blanks alone trim to an empty key, which removes the stored one and still reports success.
    ASSERT_TRUE(service->setTillKey(" \t\n", "Harbor"));
    EXPECT_TRUE(capture.waitFor("ENTITLEMENT till key removed for account Harbor"));
    EXPECT_FALSE(settings->secrets().keychainLoad("tillEntitlementsKey.harbor"));
    service->grant("B2", 1, std::nullopt);
    answer({json(R"({"msg":"success"})")});
    pass();
    ASSERT_EQ(gallery.requests().size(), 2u);
    EXPECT_FALSE(gallery.requests()[1].request.header("x-api-key"));
    EXPECT_EQ(capture.text().find(kTillKey), std::string::npos);
}

TEST_F(Entitlements, ATillKeyTheStoreRefusesIsNotReportedSaved) {
    refuseTillKeys = true;
    // The refusal has to reach the caller as false and the log as an error, with no line claiming
    // a save. The key itself stays out of the log.
    EXPECT_FALSE(service->setTillKey(kTillKey, "acct1"));
    EXPECT_TRUE(capture.waitFor("ERROR ENTITLEMENT till key could not be saved for account acct1"));
    EXPECT_EQ(capture.count("ENTITLEMENT till key saved"), 0);
    EXPECT_EQ(capture.text().find(kTillKey), std::string::npos);
}

TEST_F(Entitlements, TillKeysFollowThePrefixSettingAndAreNeverShownPastTheirId) {
    const std::string secret = "0123456789abcdef0123456789abcdef";
    // A well-formed key is shown up to its underscore with an ellipsis after it; others give an
    // empty text. In the last case 15 + 1 + 16 characters add up to the right 32, so it is the
    // line break and not the length that fails.
    const struct {
        const char* prefix;
        std::string key;
        const char* masked;  // empty: not well formed
    } cases[] = {
        {"", "ABCDefgh1234_" + secret + "\n", "ABCDefgh1234…"},
        {"", "AB-Defgh1234_" + secret, ""},     // the prefix must be letters or digits
        {"", "ABCDEFGH1234_" + secret, ""},     // the till id is lower case
        {"", "ABCDefgh1234_" + secret + "x", ""},  // 33 after the "_"
        {"XYZ", "ABCDefgh1234_" + secret, ""},  // another prefix
        {"XYZ", "XYZefgh1234_" + secret, "XYZefgh1234…"},
        {"tk_", "tk_abcd1234_" + secret, "tk_abcd1234…"},  // an "_" in the prefix is not the cut
        {"tk_", "tk_abcd1234_" + secret.substr(0, 15) + "\n" + secret.substr(0, 16), ""},  // a line break inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.key);
        // The prefix is changed under the running service, which must apply it to the very next
        // check.
        settings->store().set(settings_catalogue::tillKeyPrefix.key, c.prefix);
        EXPECT_EQ(service->maskedTillKey(c.key), c.masked);
        // Wrapped in std::string because comparing two const char pointers would compare
        // addresses, not text.
        EXPECT_EQ(service->isWellFormedTillKey(c.key), std::string(c.masked) != "");
    }
}

TEST(EntitlementRules, EachRefusalIsExplainedToStaff) {
    // The reasons are matched exactly, including case: "Unknown plucode" with a capital is not the
    // known reason and is quoted back like other unfamiliar text.
    const struct {
        const char* reason;
        const char* text;
    } cases[] = {
        {"unknown plucode", "This package's code isn't on the account's price lists at Galvora. Add it there, then Retry."},
        {"unable to get account",
         "Galvora couldn't find this account name. A passing problem at Galvora looks the same, so Mevo keeps trying by "
         "itself."},
        {"unable to get location",
         "Galvora couldn't find this location code on the account. A passing problem at Galvora looks the same, so Mevo "
         "keeps trying by itself."},
        {"no code sent", "This sale has no photo code, so there's no customer to give it to."},
        {"invalid quantity", "Galvora said: invalid quantity"},
        {"Unknown plucode", "Galvora said: Unknown plucode"},
    };
    for (const auto& c : cases) EXPECT_EQ(EntitlementService::refusalExplanation(c.reason), c.text) << c.reason;
}

TEST(EntitlementRules, RetryAfterIsReadAsBoundedSeconds) {
    // The trimmed text must be a whole number, so "1e3" and a date fall back to 300. "-5" is
    // raised to 1, and the twenty nines, too large for 64 bits, are cut to 86400 and not taken as
    // unreadable.
    const struct {
        std::optional<std::string> text;
        std::int64_t seconds;
    } cases[] = {{std::nullopt, 300}, {"", 300},       {" 12 ", 12},     {"0", 1},    {"-5", 1},
                 {"999999", 86400},   {"1e3", 300},    {"Wed, 21 Oct 2015 07:28:00 GMT", 300},
                 {"99999999999999999999", 86400}};
    for (const auto& c : cases) EXPECT_EQ(rules::retryAfterSeconds(c.text), c.seconds) << c.text.value_or("none");
}

TEST(EntitlementRules, TillKeysAreMaskedAtTheirUnderscore) {
    // A line break at the end, as left by pasting, is tolerated. The second key fails on its
    // upper-case till id and its short tail.
    EXPECT_EQ(rules::maskedTillKey(std::string(kTillKey) + "\n", ""), "ABCDefgh1234…");
    EXPECT_EQ(rules::maskedTillKey("ABCDEFGH1234_short", ""), "");
    EXPECT_EQ(rules::maskedTillKey("ABCDefgh1234_0123456789abcdef0123456789abcdef", "XYZ"), "");
    EXPECT_EQ(rules::maskedTillKey("XYZefgh1234_0123456789abcdef0123456789abcdef", "XYZ"), "XYZefgh1234…");
    // One character shorter than the ids for LOC-0042, because this location supplies three
    // characters and not four.
    EXPECT_EQ(rules::makeLedgroId("ABC", Clock::TimePoint{}).size(), 19u);
}

TEST_F(Entitlements, TheStaffReadersGiveTheActiveAccountAndItsStoredKey) {
    tillKeys["acct1"] = kTillKey;
    EXPECT_EQ(service->activeAccount(), "acct1");
    EXPECT_EQ(service->storedTillKey("acct1"), kTillKey);
    // An account without a key reads as an empty string. A missing active sale, in contrast, gives
    // no account at all.
    EXPECT_EQ(service->storedTillKey("other"), "");
    EXPECT_EQ(service->storedTillKey(""), "");
    sale = std::nullopt;
    EXPECT_EQ(service->activeAccount(), std::nullopt);
}

}  // namespace
}  // namespace mevo
