/*
 * Drives a forwarder and its queue against an in-process fake HTTP server and checks what arrives
 * there and what is logged. A call on the forwarder queues work, a single worker sends it through
 * the shared HTTP client, and the test then reads the server's recorded requests by index. That
 * indexing depends on requests arriving in call order, so the worker count must stay at one.
 * Sending happens off the test thread, so each check first waits for a request, a log line or a
 * marker. The last test exercises the bare queue with blocking jobs and no network.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CloudFixture.h"
#include "services/cloud/ContactUploadService.h"
#include "services/cloud/ForwardQueue.h"
#include "services/cloud/PhotoFindingForwarder.h"
#include "support/Eventually.h"

namespace mevo {
namespace {

// An empty optional leaves the field unset, which lets the mapping test tell a missing code or
// image id from one that is present but unusable.
KioskEvent kioskEvent(const std::string& type, std::optional<std::string> code, std::optional<std::string> imageId = {}) {
    KioskEvent event;
    event.eventType = type;
    event.kioskId = "K1";
    event.code = std::move(code);
    event.imageId = std::move(imageId);
    return event;
}

// Each test starts with a usable secret, a base URL pointing at the fake server and a 200 answer
// on all three paths, so a forward that fails to arrive was held back by the forwarder itself.
class Forwards : public testing::CloudFixture {
protected:
    Forwards() {
        settings->store().set(settings_catalogue::photoFindingBaseURL.key, service.url(""));
        secrets->keychainSave(kKioskEmitSecretAccount, "emit-secret-1");
        for (const char* path : {"/api/image_event", "/api/kiosk_hero", "/api/kiosk_session"}) {
            // A test that needs a failure registers its own answer for one path later, and that
            // answer takes the place of this one.
            service.respond("POST", path, [](const http::HTTPRequest&) { return testing::FakeReply::text(200, "{}"); });
        }
    }

    // A request without a body parses as JSON null, so a comparison fails instead of the parser
    // throwing. An index past the last request throws, so wait for the request first.
    nlohmann::json bodyOf(std::size_t index) const {
        return nlohmann::json::parse(service.requests().at(index).request.body.value_or("null"));
    }

    // Forwards queued after a marker forward; its arrival shows every earlier one was decided.
    void settle() {
        const auto before = service.requests().size();
        const std::string saved = secrets->keychainLoad(kKioskEmitSecretAccount).value_or("");
        // The marker needs a secret that lets it through, because the secret under test may be one
        // that stops every forward. The tested value is put back at the end.
        secrets->keychainSave(kKioskEmitSecretAccount, "marker-secret");
        forwarder.forwardKioskHero("MARK", "m.jpg", "K0");
        // One worker: once the marker arrives, whatever was queued before it has gone out.
        ASSERT_TRUE(testing::eventually(
            [&] {
                const auto requests = service.requests();
                // Earlier calls leave their own markers in the request list, so the search begins
                // at the count taken on entry. Starting at 0 would find an old marker and return
                // too soon.
                for (auto i = before; i < requests.size(); ++i) {
                    if (requests[i].target == "/api/kiosk_hero") return true;
                }
                return false;
            },
            std::chrono::seconds(20)));
        secrets->keychainSave(kKioskEmitSecretAccount, saved);
    }

    // One worker, so the order of forwards is the order of calls.
    PhotoFindingForwarder forwarder{settings, client, systemClock(), ForwardLimits{1, 256, std::chrono::seconds(60)}};
};

TEST_F(Forwards, OnlyAUsableEmitSecretLetsAForwardGoAndItRidesInTheHeader) {
    // "REPLACE_ME2" begins with a refused value and must still be sent, so the refusal has to
    // compare the whole string and not a prefix.
    const struct {
        const char* secret;
        bool sent;
    } cases[] = {{"REPLACE_ME", false}, {"$(KIOSK_EMIT_SECRET)", false}, {"", false}, {"REPLACE_ME2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secret);
        const auto before = service.requests().size();
        secrets->keychainSave(kKioskEmitSecretAccount, c.secret);
        forwarder.forwardImageEvents({kioskEvent("search", "AB12")});
        settle();
        const auto requests = service.requests();
        // A sent forward adds two requests, the image event and then the marker, while a refused
        // one adds just the marker. With one worker the image event comes first, at index before.
        const bool sent = requests.size() == before + 2;
        EXPECT_EQ(sent, c.sent);
        if (sent) {
            EXPECT_EQ(requests[before].target, "/api/image_event");
            EXPECT_EQ(requests[before].request.header("x-template-emit-secret"), c.secret);
            EXPECT_EQ(requests[before].request.header("content-type"), "application/json");
        }
    }
}

TEST_F(Forwards, EventsAreMappedAndNumbersReadStrictly) {
    setActiveSet("ACCT", "-7");
    // Five events go in and two come out. The first search keeps its code but loses its image id,
    // "0042" becomes the number 42, "img-12" is no number and drops its event, a tap has no
    // mapping, and a search without a code is dropped. The location "-7" becomes the eventid of
    // both.
    forwarder.forwardImageEvents({kioskEvent("search", "AB12", "5"), kioskEvent("image_view", "AB12", "0042"),
                                  kioskEvent("image_view", "AB12", "img-12"), kioskEvent("tap", "AB12"),
                                  kioskEvent("search", std::nullopt)});
    ASSERT_TRUE(service.waitForRequests(1));
    EXPECT_EQ(bodyOf(0), nlohmann::json::parse(R"({"photographer":"ACCT","events":[
        {"event":"gallery.searched","code":"AB12","source_app":"pos","actor_type":"customer","eventid":-7},
        {"event":"image.opened","code":"AB12","source_app":"pos","actor_type":"customer","imageid":42,"eventid":-7}]})"));
    // The logged count is of the events that were sent, 2, not of the 5 passed in.
    EXPECT_TRUE(capture.waitFor("QLM analytics forwarded 2 events (photographer: ACCT)"));

    // "12a" starts with digits but is not a number as a whole. The eventid must then be left out,
    // not cut to 12, and the event itself still goes.
    setActiveSet("ACCT", "12a");
    forwarder.forwardImageEvents({kioskEvent("search", "CD34")});
    ASSERT_TRUE(service.waitForRequests(2));
    EXPECT_FALSE(bodyOf(1)["events"][0].contains("eventid"));
}

TEST_F(Forwards, FailuresAreLoggedAndAnEmptyListSendsNothing) {
    service.respond("POST", "/api/image_event", [](const http::HTTPRequest&) { return testing::FakeReply::text(500, ""); });
    // Neither event survives the mapping, so this call must end without a request.
    forwarder.forwardImageEvents({kioskEvent("tap", "AB12"), kioskEvent("search", "")});
    forwarder.forwardImageEvents({kioskEvent("search", "AB12")});
    EXPECT_TRUE(capture.waitFor("ERROR QLM analytics HTTP 500 forwarding 1 events"));
    // The first call was made before the one whose failure has just been logged, and forwards keep
    // call order, so a count of one shows that the first sent nothing.
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(Forwards, TheHeroAndTheSessionCarryTheirDocuments) {
    setActiveSet("ACCT", "LOC1");
    forwarder.forwardKioskHero("AB12", "IMG_1.jpg", "Unknown");
    ASSERT_TRUE(service.waitForRequests(1));
    EXPECT_EQ(service.requests()[0].target, "/api/kiosk_hero");
    EXPECT_EQ(bodyOf(0), nlohmann::json({{"photographer", "ACCT"}, {"location", "LOC1"}, {"code", "AB12"},
                                         {"heroimage", "IMG_1.jpg"}, {"kiosk_id", "Unknown"}}));
    EXPECT_TRUE(capture.waitFor("Kiosk hero forwarded IMG_1.jpg for code AB12 (photographer: ACCT)"));

    SessionSummaryPayload summary;
    summary.sessionId = "S1";
    summary.kioskId = "K1";
    summary.code = "AB12";
    summary.outcome = "purchased";
    summary.totalSpend = 12.5;
    summary.screenFlow = {{"home", "2026-01-01T10:00:00Z", std::nullopt}};
    summary.packages = {{"P1", "Print", 2, 5.0, std::nullopt}};
    // The three counts differ so that a mix-up between searches, cart additions and checkout
    // starts would show.
    forwarder.forwardSession(summary, {3, 2, 1});
    ASSERT_TRUE(service.waitForRequests(2));
    const std::string body = service.requests()[1].request.body.value_or("");
    // Keys in the service's order; absent dwell time and file names are left out.
    EXPECT_TRUE(body.starts_with(R"({"photographer":"ACCT","location_id":"LOC1","session_id":"S1","kiosk_id":"K1",)"))
        << body;
    // Parsing into nlohmann::json sorts the object keys, so the order had to be checked on the raw
    // text above.
    const auto json = nlohmann::json::parse(body);
    EXPECT_EQ(json["searches"], 3);
    EXPECT_EQ(json["add_to_carts"], 2);
    EXPECT_EQ(json["checkout_starts"], 1);
    EXPECT_EQ(json["screen_flow"], nlohmann::json::parse(R"([{"screen":"home","entered_at":"2026-01-01T10:00:00Z"}])"));
    EXPECT_EQ(json["packages"], nlohmann::json::parse(R"([{"plu_code":"P1","name":"Print","quantity":2,"unit_price":5.0}])"));
    // An empty list is still sent as an array, whereas an email capture that was not set is left
    // out entirely.
    EXPECT_EQ(json["taps"], nlohmann::json::array());
    EXPECT_FALSE(json.contains("email_capture"));
    EXPECT_TRUE(capture.waitFor("KioskSessionForwarder forwarded session S1 (purchased, 1 packages)"));
    // The secret travels in the request header and must not turn up in the log.
    EXPECT_EQ(capture.text().find("emit-secret-1"), std::string::npos);
}

TEST_F(Forwards, ADeadServiceHoldsNoCallerAndNoContactUpload) {
    service.respond("POST", "/api/image_event", [](const http::HTTPRequest&) {
        return testing::FakeReply::misbehaving(testing::FakeReply::Fault::stallBeforeHead);
    });
    // One forward can be in progress and 256 can wait, so with the service stalled 300 calls leave
    // at least 43 dropped. The loop finishing at all shows that a caller is not made to wait for
    // room.
    for (int i = 0; i < 300; ++i) forwarder.forwardImageEvents({kioskEvent("search", "AB12")});
    EXPECT_GT(forwarder.droppedForwards(), 0u);

    testing::FakeHttpServer gallery;
    gallery.respond("POST", "/api/userdata/", [](const http::HTTPRequest&) {
        return testing::FakeReply::text(200, "<result>ok</result>");
    });
    settings->store().set(settings_catalogue::gallerySecureBaseURL.key, gallery.url(""));
    settings->store().set(settings_catalogue::galleryUploadBaseURL.key, gallery.url(""));
    settings->store().set("sendEmail", false);
    secrets->keychainSave(kGalleryKeyPasswordAccount, testing::kTestKeyPassword);
    ASSERT_TRUE(database->insertContact("AB12", "a@b.c", std::nullopt, std::nullopt, true, "K1"));
    // The uploads share the HTTP client with the stalled forwards, so a finished upload shows that
    // those do not use up what the client offers to others.
    ContactUploadService uploads(settings, database, client);
    uploads.uploadPending();
    uploads.waitIdle();
    EXPECT_TRUE(database->recentContacts(1).front().uploaded);
    // Ends the stalled forwards, as the runtime does first at shutdown.
    client->shutdown();
}

TEST(ForwardQueue, WhenFullTheOldestWaitingGoesAndTheDropsAreCounted) {
    testing::LogCapture capture;
    ForwardQueue queue(ForwardLimits{1, 2, std::chrono::seconds(60)});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started = false;
    std::vector<int> ran;
    std::mutex ranMutex;
    queue.post([&] {
        started = true;
        released.wait();
    });
    // The blocking job must have left the waiting list before more is posted. Otherwise it would
    // take one of the two places and be dropped as the oldest.
    ASSERT_TRUE(testing::eventually([&] { return started.load(); }, std::chrono::seconds(20)));
    // Jobs 1 and 2 fill the two places, then 3 pushes out 1, 4 pushes out 2 and 5 pushes out 3.
    // That makes three drops and leaves 4 and 5 to run in order.
    for (int i = 1; i <= 5; ++i) {
        queue.post([&, i] {
            const std::lock_guard lock(ranMutex);
            ran.push_back(i);
        });
    }
    EXPECT_EQ(queue.dropped(), 3u);
    release.set_value();
    ASSERT_TRUE(testing::eventually(
        [&] {
            const std::lock_guard lock(ranMutex);
            return ran.size() == 2;
        },
        std::chrono::seconds(20)));
    {
        const std::lock_guard lock(ranMutex);
        EXPECT_EQ(ran, (std::vector<int>{4, 5}));
    }
    // One line for the first drop; the next two fall inside the minute.
    EXPECT_TRUE(capture.waitFor("FORWARD queue full — dropped 1 forward(s)"));
    EXPECT_EQ(capture.count("FORWARD queue full"), 1);
}

}  // namespace
}  // namespace mevo
