/*
 * Sends account checks to a fake pickup service and compares both the typed result and the line
 * that lands in the log. The checks go through a static call that takes code and address as
 * arguments, so the stored settings play no part and no service object is built. Replies are
 * queued on the fake before the call; afterwards the forms it recorded show what was sent, and the
 * captured log must not hold the station code.
 */
#include <gtest/gtest.h>

#include "services/remoteprint/RemotePrintFixture.h"
#include "support/ProgramProcess.h"

namespace mevo {
namespace {

using testing::FakePickupService;
using testing::FakeReply;
using Result = RemotePrintAuthResult;

class RemotePrintAccountCheckTest : public testing::RemotePrintFixture {
protected:
    Result check(const std::string& code, const std::string& base) {
        return RemotePrintService::checkAccount(*client, code, base, shortTimeouts());
    }
};

TEST_F(RemotePrintAccountCheckTest, MapsEveryAnswer) {
    const std::string signIn =
        "<r><message> vALID aCCOUNT </message><accountname> Harbour </accountname><locationname>Pier 3</locationname></r>";
    struct Case {
        FakeReply reply;
        Result expected;
        std::string line;
    };
    // The message is matched without regard to outer spaces or letter case: " vALID aCCOUNT "
    // signs in, and " Harbour " comes back as "Harbour". Missing names give empty strings, not a
    // failure. A 200 whose body is plain text, says something else or is not UTF-8 is
    // InvalidResponse. A 403 is NotRecognised, while 404 and 500 are ServerError with their own
    // status.
    const Case cases[] = {
        {FakeReply::text(200, signIn), {Result::SignedIn{"Harbour", "Pier 3"}},
         "REMOTE PRINT: station code check \u2014 signed in as Harbour / Pier 3"},
        {FakeReply::text(200, "<r><message>Valid Account</message></r>"), {Result::SignedIn{"", ""}},
         "REMOTE PRINT: station code check \u2014 signed in as  / "},
        {FakeReply::text(403, "no"), {Result::NotRecognised{}},
         "REMOTE PRINT: station code check \u2014 not signed in (status: 403)"},
        {FakeReply::text(200, "<r><message>Invalid Account</message></r>"), {Result::InvalidResponse{}},
         "REMOTE PRINT: station code check \u2014 not signed in (status: 200)"},
        {FakeReply::text(200, "Valid Account"), {Result::InvalidResponse{}}, "not signed in (status: 200)"},
        {FakeReply::text(200, "<r><message>Valid Account\xFF</message></r>"), {Result::InvalidResponse{}},
         "not signed in (status: 200)"},
        {FakeReply::text(500, "down"), {Result::ServerError{500}},
         "REMOTE PRINT: station code check \u2014 not signed in (status: 500)"},
        {FakeReply::text(404, ""), {Result::ServerError{404}}, "not signed in (status: 404)"},
    };
    FakePickupService pickup(testing::kStationCode);
    for (const auto& c : cases) {
        pickup.answerNext("authenticate/", c.reply);
        // The log runs on through the whole table and some lines match more than one case, so the
        // count is compared with the one before. "not signed in (status: 200)" already stands at 1
        // from the Invalid Account case when the plain text case begins, and must then be 2.
        const int before = log.count(c.line);
        EXPECT_EQ(check(testing::kTypedStationCode, pickup.baseUrl()), c.expected) << c.reply.body;
        EXPECT_EQ(log.count(c.line), before + 1) << c.line;
    }
    for (const auto& form : pickup.posts("authenticate/")) {
        EXPECT_EQ(form.at("locationcode"), testing::kStationCode);  // sent in stored form
        EXPECT_EQ(form.at("rndm").size(), 6u);
    }
    expectNoCodeInLog();
}

TEST_F(RemotePrintAccountCheckTest, ALocationCodeGoesAsTypedAndIsNamedSo) {
    // The leading space belongs to this code: the fake is given the same text, and sign-in works
    // with the space still there.
    FakePickupService pickup(" Venue one");
    EXPECT_EQ(check(" Venue one", pickup.baseUrl()), (Result{Result::SignedIn{"Harbour Studio", "Pier 3"}}));
    EXPECT_EQ(log.count("REMOTE PRINT: location code check \u2014 signed in as Harbour Studio / Pier 3"), 1);
    // A code with an excluded letter is no station code: it goes as typed, and is refused.
    EXPECT_EQ(check("QK0123456789ABCDEFGHJKMNPO", pickup.baseUrl()), Result{Result::NotRecognised{}});
    EXPECT_EQ(pickup.posts("authenticate/").back().at("locationcode"), "QK0123456789ABCDEFGHJKMNPO");
}

TEST_F(RemotePrintAccountCheckTest, AnUnreachableServiceIsReportedRedacted) {
    const testing::ClosedLoopbackPort closed;
    const auto result = check(testing::kTypedStationCode, "http://127.0.0.1:" + std::to_string(closed.port()) + "/prints");
    const auto* unreachable = std::get_if<Result::Unreachable>(&result.value);
    ASSERT_NE(unreachable, nullptr);
    EXPECT_FALSE(unreachable->description.empty());
    // The description is the client's own wording, so the expected line is built from the result
    // instead of a fixed text.
    EXPECT_EQ(log.count("ERROR REMOTE PRINT: station code check \u2014 server unreachable: " + unreachable->description), 1);
    expectNoCodeInLog();
}

TEST_F(RemotePrintAccountCheckTest, AnEmptyCodeSendsNothing) {
    FakePickupService pickup("");
    // An empty code gives the same result as a 403, but without a request or a log line. The fake
    // is there to record a request if one were made.
    EXPECT_EQ(check("", pickup.baseUrl()), Result{Result::NotRecognised{}});
    EXPECT_TRUE(pickup.server().requests().empty());
    EXPECT_EQ(log.count("REMOTE PRINT"), 0);
}

}  // namespace
}  // namespace mevo
