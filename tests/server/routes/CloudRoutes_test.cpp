/*
 * Checks what the kiosk server passes on to two outside services, each played by a fake HTTP
 * server on loopback. A test posts to the kiosk server, reads its immediate reply, then waits on
 * the fake or the log for the work done afterwards. Contacts go to the gallery; events, session
 * summaries and video heroes go to photo finding. Both paths share one HTTP client, and the last
 * test shows that a stalled photo-finding service does not hold up contacts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "server/routes/DatabaseRouteServer.h"
#include "services/cloud/ContactUploadService.h"
#include "services/cloud/PhotoFindingForwarder.h"
#include "services/credentials/CredentialSet.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "state/SettingsCatalogue.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"

namespace mevo::testing {
namespace {

using nlohmann::json;

constexpr const char* kGalleryAccepts = "<?xml version=\"1.0\"?><result>ok</result>";

// The kiosk server with its cloud links, talking to a gallery fake and a photo-finding fake.
class CloudRoutesTest : public ::testing::Test {
protected:
    // The members, server included, are built before this body runs, so the addresses, credentials
    // and secrets are written into the settings of an existing server. They must be in place
    // before a test posts anything.
    CloudRoutesTest() {
        for (const char* path : {"/api/userdata/", "/upload/email/", "/upload/text/"}) {
            gallery.respond("POST", path, [](const http::HTTPRequest&) { return FakeReply::text(200, kGalleryAccepts); });
        }
        auto& store = server.settings->store();
        store.set(settings_catalogue::gallerySecureBaseURL.key, gallery.url(""));
        store.set(settings_catalogue::galleryUploadBaseURL.key, gallery.url(""));
        store.set(settings_catalogue::photoFindingBaseURL.key, photoFinding.url(""));
        store.set("sendSMS", true);
        CredentialSet set;
        set.name = "Venue";
        set.rk7Account = "ACCT";
        set.rk7Location = "LOC1";
        // The setting holds the list as JSON text, hence the array of one set is dumped to a
        // string.
        store.set(settings_catalogue::credentialSets.key, json::array({toJson(set)}).dump());
        server.settings->secrets().keychainSave(kGalleryKeyPasswordAccount, "0a1b2c3d");
        server.settings->secrets().keychainSave(kKioskEmitSecretAccount, "emit-secret-1");
    }

    // The last test leaves requests stalled in a fake, so the client is shut down before the
    // server and the fakes are destroyed.
    ~CloudRoutesTest() override { client->shutdown(); }

    // Without a body no Content-Length is sent at all, which differs from an empty body sent with
    // a length of 0.
    std::optional<ParsedReply> post(const std::string& path, const std::optional<std::string>& body) const {
        if (!body) return server.send("POST " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        return server.send("POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body->size()) +
                           "\r\n\r\n" + *body);
    }

    static http::HttpClientOptions loopbackOnly() {
        http::HttpClientOptions options;
        options.loopbackOnly = true;
        return options;
    }

    // Declared first, so it is built before the other members and destroyed after them. The client
    // must likewise stay above the server, whose services callback reads it.
    LogCapture log;
    FakeHttpServer gallery;
    FakeHttpServer photoFinding;
    std::shared_ptr<http::HttpClient> client = std::make_shared<http::HttpClient>(loopbackOnly());
    RouteTestServer server{{.services = [this](RouteTestServer& made) {
        made.context.database = std::make_shared<DatabaseService>(made.home.paths());
        made.context.contactUploads =
            std::make_shared<ContactUploadService>(made.settings, made.context.database, client, made.clock);
        made.context.photoFinding = std::make_shared<PhotoFindingForwarder>(made.settings, client, made.clock);
    }}};
};

TEST_F(CloudRoutesTest, AContactIsUploadedAfterTheReply) {
    const auto reply = post("/contacts", json{{"code", "AB12"}, {"email", "a@b.c"}, {"phone", "+44123"}}.dump());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // The reply does not wait for the uploads, so the test must wait for the three requests before
    // it looks at them.
    ASSERT_TRUE(gallery.waitForRequests(3));
    std::vector<std::string> paths;
    for (const auto& recorded : gallery.requests()) paths.push_back(recorded.target);
    // The order counts as well as the set: user data first, then email, then text.
    EXPECT_EQ(paths, (std::vector<std::string>{"/api/userdata/", "/upload/email/", "/upload/text/"}));
    EXPECT_TRUE(log.waitFor("CONTACT uploaded code AB12 (userdata:true email:true sms:true)"));
    // The row is read once the upload service is idle, so the check does not race with the work
    // that marks the contact as uploaded.
    server.context.contactUploads->waitIdle();
    EXPECT_TRUE(server.context.database->recentContacts(1).front().uploaded);
}

TEST_F(CloudRoutesTest, TheVideoHeroIsCheckedThenForwarded) {
    // An absent body, broken JSON and empty fields share one answer, so a client cannot tell from
    // the reply which of them was wrong.
    const struct {
        const char* what;
        std::optional<std::string> body;
    } refused[] = {{"no body", std::nullopt},
                   {"bad JSON", "{"},
                   {"empty code", R"({"code":"","image":"a.jpg"})"},
                   {"empty image", R"({"code":"AB12","image":""})"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const auto reply = post("/videohero", c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(json::parse(reply->body), json({{"error", "Invalid video hero payload"}}));
    }
    const auto reply = post("/videohero", R"({"code":"AB12","image":"IMG_7.jpg"})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    ASSERT_TRUE(photoFinding.waitForRequests(1));
    const auto sent = photoFinding.requests().front();
    EXPECT_EQ(sent.target, "/api/kiosk_hero");
    // The payload named no kiosk, so "Unknown" is filled in. If the request had no body, "null"
    // would parse to a JSON null, and the lookup would give null and fail the comparison instead
    // of throwing.
    EXPECT_EQ(json::parse(sent.request.body.value_or("null"))["kiosk_id"], "Unknown");
}

TEST_F(CloudRoutesTest, ADeadPhotoFindingServiceHoldsNoReplyAndNoUpload) {
    // The fake takes these requests but stalls before sending a response head, so a forward stays
    // busy without an error to end it early.
    for (const char* path : {"/api/image_event", "/api/kiosk_hero", "/api/kiosk_session"}) {
        photoFinding.respond("POST", path, [](const http::HTTPRequest&) {
            return FakeReply::misbehaving(FakeReply::Fault::stallBeforeHead);
        });
    }
    SessionSummaryPayload summary;
    summary.sessionId = "S1";
    summary.kioskId = "K1";
    summary.code = "AB12";
    // Three rounds of three posts make nine, more than four workers can take at once. The later
    // posts must still be answered while the workers are held.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(post("/events", R"({"eventType":"search","kioskId":"K1","code":"AB12"})")->status, 200);
        EXPECT_EQ(post("/sessions/summary", summary.toJson().dump())->status, 200);
        EXPECT_EQ(post("/videohero", R"({"code":"AB12","image":"a.jpg","kioskId":"K1"})")->status, 200);
    }
    EXPECT_TRUE(photoFinding.waitForRequests(4));  // the forwards' four workers are all held
    // Sent once the forwards are stuck, so its upload shows that contacts do not wait behind them.
    EXPECT_EQ(post("/contacts", json{{"code", "CD34"}, {"email", "a@b.c"}}.dump())->status, 200);
    EXPECT_TRUE(log.waitFor("CONTACT uploaded code CD34"));
    // Both strings were saved as secrets in the constructor; neither may appear in what was
    // logged.
    EXPECT_EQ(log.text().find("emit-secret-1"), std::string::npos);
    EXPECT_EQ(log.text().find("0a1b2c3d"), std::string::npos);
}

}  // namespace
}  // namespace mevo::testing
