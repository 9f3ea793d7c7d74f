/*
 * Checks how the HTTP client ends a transfer that goes wrong, using a local server that misbehaves
 * on request. Each test queues a reply for a path, sends a request with short limits and looks at
 * the kind of failure, or at the body when the reply should succeed. Several tests send one case
 * after another through the same client, so a failure must leave it usable. The last tests hand
 * the reply to a sink, which gets the head and the body in pieces and can end the transfer itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/http/ClientFailure.h"
#include "platform/http/HttpClient.h"
#include "support/FakeHttpServer.h"
#include "support/ProgramProcess.h"

namespace mevo::http {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::FakeReply;
using Fault = FakeReply::Fault;

// The first limit is for time without progress, the second for the whole transfer. Tests change
// either one afterwards where a case needs it.
ClientRequest shortLimits(std::string url) {
    ClientRequest request = get(std::move(url));
    request.timeout = 400ms;
    request.totalTimeout = 5s;
    return request;
}

TEST(HttpClientLimitsTest, SilenceAndSlownessEndAsTimeOuts) {
    FakeReply stallBeforeHead = FakeReply::misbehaving(Fault::stallBeforeHead);
    FakeReply stallMidBody = FakeReply::text(200, std::string(1000, 'a'));
    stallMidBody.fault = Fault::stallMidBody;
    // Ten bytes arrive before the stall, so the silence limit must still apply once the body has
    // begun.
    stallMidBody.stallAfterBytes = 10;
    // Bytes keep coming, each within the per-request limit, until the whole transfer's runs out.
    FakeReply drip = FakeReply::text(200, std::string(200, 'd'));
    drip.fault = Fault::drip;
    // The 20 ms pauses are far below the 400 ms silence limit, so only the 600 ms total can end
    // this transfer.
    drip.dripInterval = 20ms;
    struct Case {
        const char* name;
        FakeReply reply;
        // The stalling cases get 120 s, so the total cannot run out first and the text must come
        // from the silence limit.
        std::chrono::milliseconds totalTimeout;
        const char* text;  // which of the two limits ended it
    };
    const std::vector<Case> cases = {
        {"stall before head", stallBeforeHead, 120s, "Request timed out: nothing moved"},
        {"stall mid-body", stallMidBody, 120s, "Request timed out: nothing moved"},
        {"drip", drip, 600ms, "Request timed out: the transfer took too long"},
    };
    FakeHttpServer fake;
    HttpClient client;
    for (const auto& c : cases) {
        fake.enqueue("GET", "/slow", c.reply);
        ClientRequest request = shortLimits(fake.url("/slow"));
        request.totalTimeout = c.totalTimeout;
        const auto failure = failureOf(client, request);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(failure->kind, ClientError::Kind::timedOut) << c.name;
        EXPECT_EQ(failure->text, c.text) << c.name;
    }
}

TEST(HttpClientLimitsTest, AReplyInMemoryStopsAtItsCap) {
    // The cap is inclusive: 4097 bytes fail, and exactly 4096 pass at the end of the test.
    constexpr std::size_t cap = 4096;
    FakeReply announcedOver = FakeReply::text(200, std::string(cap + 1, 'o'));
    FakeReply unannouncedOver = FakeReply::text(200, std::string(cap + 1, 'u'));
    // Without a length in the head, the client can find the excess only by counting what arrives.
    unannouncedOver.noLength = true;
    const std::vector<std::pair<const char*, FakeReply>> cases = {
        {"cap + 1 bytes", announcedOver},
        {"cap + 1 bytes, no length", unannouncedOver},
        {"endless body", FakeReply::misbehaving(Fault::endlessBody)},
    };
    FakeHttpServer fake;
    HttpClient client;
    for (const auto& [name, reply] : cases) {
        fake.enqueue("GET", "/big", reply);
        ClientRequest request = shortLimits(fake.url("/big"));
        request.replyCap = cap;
        const auto failure = failureOf(client, request);
        ASSERT_TRUE(failure) << name;
        EXPECT_EQ(failure->kind, ClientError::Kind::tooLarge) << name;
        EXPECT_EQ(failure->text, "Reply too large") << name;
    }

    fake.enqueue("GET", "/exact", FakeReply::text(200, std::string(cap, 'e')));
    ClientRequest request = shortLimits(fake.url("/exact"));
    request.replyCap = cap;
    EXPECT_EQ(client.send(request).body, std::string(cap, 'e'));
}

TEST(HttpClientLimitsTest, BrokenRepliesAreTransportFailuresNeverShortSuccesses) {
    FakeReply shortBody = FakeReply::text(200, std::string(50, 's'));
    // Only 50 of the 100 announced bytes come. Returning them as a normal reply would hide the
    // loss.
    shortBody.announcedLength = 100;
    FakeReply notHttp = FakeReply::misbehaving(Fault::notHttp);
    notHttp.body = "SSH-2.0-OpenSSH_9.2\r\nthis is not a reply\r\n";
    const std::vector<std::pair<const char*, FakeReply>> cases = {
        {"short of Content-Length", shortBody},
        {"drop", FakeReply::misbehaving(Fault::drop)},
        {"reset", FakeReply::misbehaving(Fault::reset)},
        {"bytes that are not HTTP", notHttp},
    };
    FakeHttpServer fake;
    HttpClient client;
    for (const auto& [name, reply] : cases) {
        fake.enqueue("GET", "/broken", reply);
        const auto failure = failureOf(client, shortLimits(fake.url("/broken")));
        ASSERT_TRUE(failure) << name;
        EXPECT_EQ(failure->kind, ClientError::Kind::transport) << name;
        // The wording depends on the fault, so the text need only be present.
        EXPECT_FALSE(failure->text.empty()) << name;
    }

    const auto closed = testing::closedLoopbackPort();
    const auto refused = failureOf(client, shortLimits("http://127.0.0.1:" + std::to_string(closed.port()) + "/"));
    ASSERT_TRUE(refused);
    // A connection that is never made is reported as the same kind as one that breaks midway.
    EXPECT_EQ(refused->kind, ClientError::Kind::transport);
}

TEST(HttpClientLimitsTest, ACertificateNobodyVouchesForIsRefused) {
    FakeHttpServer fake(/*https=*/true);
    fake.enqueue("GET", "/secure", FakeReply::text(200, "never"));
    HttpClient client;
    // The refusal comes from the handshake, not a clock: a loaded machine must not turn it
    // into a time-out.
    ClientRequest request = get(fake.url("/secure"));
    // Replaces the 400 ms limit, and timedOut would fail the kind check below.
    request.timeout = 10s;
    const auto failure = failureOf(client, request);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, ClientError::Kind::transport);
    // The server saw no request, so the client gave up before sending anything over the unverified
    // connection.
    EXPECT_TRUE(fake.requests().empty());
}

TEST(HttpClientLimitsTest, ABodyWithoutLengthEndsAtTheClose) {
    FakeReply reply = FakeReply::text(200, std::string(100000, 'w'));
    // With no announced length, the closing of the connection is the normal end of the body,
    // unlike the short reply above, where a length was promised.
    reply.noLength = true;
    FakeHttpServer fake;
    fake.enqueue("GET", "/whole", reply);
    HttpClient client;
    EXPECT_EQ(client.send(shortLimits(fake.url("/whole"))).body, std::string(100000, 'w'));
}

// Records what it is given, in order; stops after `stopAfter` chunks.
class RecordingSink : public ReplySink {
public:
    // The default is too large to reach, so the sink takes the whole body.
    explicit RecordingSink(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
    bool head(int status, const HeaderMap& headers) override {
        // Looked up in lower case here and as Content-Length in another sink below, so both rely
        // on a header map that ignores case.
        const auto length = headers.find("content-length");
        // Gives entries such as "head 200 300000", with "none" for a missing length. The suffix
        // appears only if body bytes came before the head, which makes a wrong order visible in
        // the comparison.
        events.push_back("head " + std::to_string(status) + " " + (length == headers.end() ? "none" : length->second) +
                         (bytes.empty() ? "" : " after bytes"));
        return true;
    }
    bool body(std::string_view chunk) override {
        bytes += chunk;
        ++chunks;
        // False asks the client to stop. The chunk that reaches the limit is still recorded: with
        // a limit of 1, the first chunk is kept and 1 < 1 ends the transfer.
        return chunks < stopAfter_;
    }
    std::vector<std::string> events;
    std::string bytes;
    std::size_t chunks = 0;

private:
    std::size_t stopAfter_;
};

TEST(HttpClientLimitsTest, ASinkHearsTheHeadFirstThenTheBody) {
    const std::string image(300000, 'i');
    FakeHttpServer fake;
    fake.enqueue("GET", "/image.jpg", FakeReply::text(200, image, "image/jpeg"));
    HttpClient client;
    RecordingSink sink;
    ClientRequest request = shortLimits(fake.url("/image.jpg"));
    // The request keeps only a pointer, so the sink has to live until send returns.
    request.sink = &sink;
    request.replyCap = 10;  // a sink is not bound by the in-memory cap
    const auto reply = client.send(request);
    EXPECT_EQ(reply.status, 200);
    // The bytes go to the sink alone, and the returned reply carries just the status and head.
    EXPECT_TRUE(reply.body.empty());
    // One entry means the head was delivered once, before the body.
    EXPECT_EQ(sink.events, std::vector<std::string>{"head 200 300000"});
    EXPECT_EQ(sink.bytes, image);
}

TEST(HttpClientLimitsTest, ASinkCanStopTheTransfer) {
    FakeHttpServer fake;
    fake.enqueue("GET", "/endless", FakeReply::misbehaving(Fault::endlessBody));
    HttpClient client;
    RecordingSink sink(/*stopAfter=*/1);
    ClientRequest request = shortLimits(fake.url("/endless"));
    request.sink = &sink;
    const auto failure = failureOf(client, request);
    ASSERT_TRUE(failure);
    // A stop by the sink has its own kind, so callers can tell it from a broken connection or a
    // time-out.
    EXPECT_EQ(failure->kind, ClientError::Kind::cancelled);
    EXPECT_EQ(sink.events, std::vector<std::string>{"head 200 none"});
    // After the sink has said no, it must not be called again, even though the server has more to
    // send.
    EXPECT_EQ(sink.chunks, 1u);
}

TEST(HttpClientLimitsTest, WhatASinkThrowsComesOutUnchanged) {
    // A type of its own lets the test tell the sink's exception from the client's errors.
    struct TooBig : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct Refusing : ReplySink {
        bool head(int, const HeaderMap& headers) override {
            // Thrown from the head, so an announced 5000 bytes can be refused before the body is
            // taken in.
            if (headers.at("Content-Length") == "5000") throw TooBig("announced too much");
            return true;
        }
        bool body(std::string_view) override { return true; }
    } sink;
    FakeHttpServer fake;
    fake.enqueue("GET", "/big", FakeReply::text(200, std::string(5000, 'b')));
    HttpClient client;
    ClientRequest request = shortLimits(fake.url("/big"));
    request.sink = &sink;
    // Sent directly, since failureOf catches ClientError only. The exception must arrive with its
    // type intact, not turned into a client failure.
    EXPECT_THROW(client.send(request), TooBig);
}

}  // namespace
}  // namespace mevo::http
