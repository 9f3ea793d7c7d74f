/*
 * Pins down the one-shot contract of Reply: the first answer reaches the sink, later ones are
 * dropped, and a reply that dies unanswered behaves differently depending on whether it was
 * cancelled. Copies of a Reply and a ReplyHandle act on the same state, so the tests fire or
 * cancel through one object and observe the effect through another. Where destruction decides the
 * outcome, an inner scope ends the reply before the counters are read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/http/Reply.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using namespace mevo::http;

// Collects what reaches the sink.
struct Sent {
    std::vector<HTTPResponse> responses;
    // The sink keeps a pointer to this object, so a Sent must stay in place and outlive the
    // replies it makes. The tests declare it first for that reason: a reply's destructor may still
    // send.
    Reply make() {
        return Reply([this](HTTPResponse response) { responses.push_back(std::move(response)); }, "GET /poll");
    }
    std::string errorText(std::size_t i = 0) const { return nlohmann::json::parse(*responses.at(i).body)["error"]; }
};

TEST(ReplyTest, TheFirstFireWinsAndLaterOnesAreIgnored) {
    Sent sent;
    const auto reply = sent.make();
    const auto copy = reply;
    copy(HTTPResponse::error("first", 200));
    reply(HTTPResponse::error("second", 200));
    reply.fail(std::make_exception_ptr(std::runtime_error("third")));
    ASSERT_EQ(sent.responses.size(), 1u);
    EXPECT_EQ(sent.errorText(), "first");
}

TEST(ReplyTest, FailuresBecome500WithTheirDescription) {
    struct Case {
        std::exception_ptr error;
        const char* text;
        // A null text skips the message check, leaving only the status and this flag to compare.
        bool encodingFailure;
    };
    const Case cases[] = {
        {std::make_exception_ptr(std::runtime_error("Database unavailable")), "Database unavailable", false},
        {std::make_exception_ptr(wire::ReadError(wire::ReadError::Kind::missing, "code")), nullptr, false},
        {std::make_exception_ptr(wire::EncodeError("total")), "Reply could not be encoded", true},
        {std::make_exception_ptr(42), "Unknown error", false},
    };
    for (const auto& c : cases) {
        Sent sent;
        // The temporary Reply dies at the end of this statement. It has already failed by then, so
        // its destructor must not add a second 500, which the size check below would catch.
        sent.make().fail(c.error);
        ASSERT_EQ(sent.responses.size(), 1u);
        EXPECT_EQ(sent.responses[0].statusCode, 500);
        if (c.text) {
            EXPECT_EQ(sent.errorText(), c.text);
        }
        EXPECT_EQ(sent.responses[0].encodingFailure.has_value(), c.encodingFailure);
    }
}

TEST(ReplyTest, DroppedUnansweredIs500AndAnErrorLine) {
    testing::LogCapture log;
    Sent sent;
    { const auto reply = sent.make(); }
    ASSERT_EQ(sent.responses.size(), 1u);
    EXPECT_EQ(sent.responses[0].statusCode, 500);
    EXPECT_EQ(log.count("ERROR REQUEST GET /poll ended without a reply"), 1);
}

TEST(ReplyTest, CancelRunsTheCallbackOnceAndADroppedCancelledReplyIsSilent) {
    testing::LogCapture log;
    Sent sent;
    int cancels = 0;
    {
        const auto reply = sent.make();
        const ReplyHandle handle(reply);
        reply.onCancel([&] { ++cancels; });
        EXPECT_FALSE(reply.isCancelled());
        handle.cancel();
        handle.cancel();
        EXPECT_TRUE(reply.isCancelled());
        // Registering after the fact runs at once.
        reply.onCancel([&] { ++cancels; });
    }
    // One call comes from the first cancel and one from the late registration. The second cancel
    // adds none.
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(sent.responses.empty());
    EXPECT_EQ(log.count("ERROR"), 0);
}

TEST(ReplyTest, AFiredReplyIsNotCancelledAndAHandleOutlivingItDoesNothing) {
    Sent sent;
    int cancels = 0;
    // Declared outside the scope so that it is still usable after the last Reply is gone.
    ReplyHandle handle;
    {
        const auto reply = sent.make();
        handle = ReplyHandle(reply);
        reply.onCancel([&] { ++cancels; });
        reply(HTTPResponse::error("done", 200));
    }
    handle.cancel();
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(sent.responses.size(), 1u);
}

TEST(ReplyTest, RacingFiresFromManyThreadsSendOnce) {
    std::atomic<int> sends = 0;
    const Reply reply([&](HTTPResponse) { ++sends; }, "GET /x");
    std::vector<std::thread> threads;
    // Each thread captures its own copy, so the race is between copies sharing one state, not
    // between users of one object.
    for (int i = 0; i < 8; ++i) threads.emplace_back([reply] { reply(HTTPResponse::error("x", 200)); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(sends.load(), 1);
}

// Only a reply dropped unfired after its peer left is abandoned: the connection is told so it
// can close, since nothing will ever be sent on it.
TEST(ReplyTest, OnlyADroppedCancelledReplyIsAbandoned) {
    struct Case {
        const char* what;
        bool cancel;
        bool fire;
        int abandoned;
    };
    const Case cases[] = {
        {"cancelled, dropped", true, false, 1},
        {"cancelled, then fired", true, true, 0},
        {"fired", false, true, 0},
        {"dropped while the peer waits (a 500 goes out)", false, false, 0},
    };
    for (const auto& c : cases) {
        int abandoned = 0;
        int sent = 0;
        {
            const Reply reply([&](HTTPResponse) { ++sent; }, "GET /poll", {}, [&] { ++abandoned; });
            if (c.cancel) reply.cancel();
            if (c.fire) reply(HTTPResponse::error("x", 200));
        }
        EXPECT_EQ(abandoned, c.abandoned) << c.what;
        // Cancelling does not block a later fire: "cancelled, then fired" still sends 1 and
        // abandons 0. An unfired reply sends its 500 only if it was not cancelled, so in each case
        // exactly one of the two counters ends at 1.
        EXPECT_EQ(sent, c.abandoned == 1 ? 0 : 1) << c.what;
    }
}

}  // namespace
}  // namespace mevo
