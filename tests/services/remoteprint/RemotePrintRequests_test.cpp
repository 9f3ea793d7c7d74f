/*
 * Runs the remote print service against a fake pickup server and checks what reaches the wire, the
 * results handed back and the log. Most tests start the fake, set the base URL to its address,
 * call the service and then read the recorded requests, so a call that sends nothing shows up as
 * an empty list. The fixture holds the settings, the HTTP client and the log capture that the
 * service and the checks share.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/http/ClientError.h"
#include "services/remoteprint/RemotePrintFixture.h"
#include "support/ProgramProcess.h"

namespace mevo {
namespace {

using testing::FakeHttpServer;
using testing::FakePickupService;
using testing::FakeReply;

class RemotePrintRequestsTest : public testing::RemotePrintFixture {
protected:
    // Builds a job with one fixed item, because the request bodies checked here depend just on the
    // order id and the route.
    static RemotePrintJob order(const std::string& id, std::optional<RemotePrintRoute> route) {
        RemotePrintJob job;
        job.orderId = id;
        job.deliveryMethod = route;
        RemotePrintItem item;
        item.printId = "PRT1";
        item.code = "ABC";
        job.items.push_back(item);
        return job;
    }
};

TEST_F(RemotePrintRequestsTest, GetNextJobIsAFormPostOfTheCodeAndASixDigitNumber) {
    // The space, ampersand and equals sign would break the form body apart if sent raw, so the
    // code has to arrive as A%20B%26C%3D.
    FakePickupService pickup("A B&C=");
    setBaseUrl(pickup.baseUrl());
    const auto service = makeService();
    std::set<std::string> numbers;
    for (int i = 0; i < 3; ++i) {
        const auto reply = service->requestNextJob("A B&C=", nullptr);
        // A 404 still counts as a reply; an empty result would mean that no answer was obtained.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);  // nothing offered
    }
    const auto requests = pickup.server().requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& recorded : requests) {
        EXPECT_EQ(toString(recorded.request.method), "POST");
        EXPECT_EQ(recorded.target, "/prints/getnextjob/");
        EXPECT_EQ(recorded.request.header("content-type"), "application/x-www-form-urlencoded; charset=utf-8");
        const auto body = recorded.request.body.value_or("");
        std::smatch match;
        // regex_match has to cover the whole body, so an extra pair or a different order fails
        // here.
        ASSERT_TRUE(std::regex_match(body, match, std::regex("locationcode=A%20B%26C%3D&rndm=([0-9]{6})"))) << body;
        const int number = std::stoi(match[1]);
        // Six digits alone would also admit 012345, which the lower bound rules out.
        EXPECT_GE(number, 100000);
        EXPECT_LE(number, 999999);
        numbers.insert(match[1]);
    }
    // Two of the three numbers may coincide by chance; the test fails just when all three are
    // equal.
    EXPECT_GT(numbers.size(), 1u);  // drawn per request
}

TEST_F(RemotePrintRequestsTest, ConfirmAndErrorReportsCarryTheirPairsInKeyOrder) {
    FakePickupService pickup("Venue 1");
    setBaseUrl(pickup.baseUrl());
    const auto service = makeService();
    // The route decides the email flag: pickup is sent as email=1 and ship as email=0.
    service->confirmJob(order("42", RemotePrintRoute::pickup), "Venue 1");
    service->confirmJob(order("43", RemotePrintRoute::ship), "Venue 1");
    // The percent sign has to be escaped as well, so "50% & more" becomes 50%25%20%26%20more.
    service->reportJobError("44", "Venue 1", "Download failed: 50% & more");

    const auto requests = pickup.server().requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/prints/confirmjob");
    EXPECT_EQ(requests[0].request.body, "email=1&locationcode=Venue%201&orderid=42");
    EXPECT_EQ(requests[1].request.body, "email=0&locationcode=Venue%201&orderid=43");
    EXPECT_EQ(requests[2].target, "/prints/errorjob");
    EXPECT_EQ(requests[2].request.body,
              "locationcode=Venue%201&message=Download%20failed%3A%2050%25%20%26%20more&orderid=44");
    EXPECT_EQ(log.count("REMOTE PRINT: reported job 44 as failed (status: 200)"), 1);
}

TEST_F(RemotePrintRequestsTest, ATrailingSlashOfTheBaseStays) {
    FakePickupService pickup("Venue 1");
    // The service adds its own slash after the base without trimming, which gives the double slash
    // in /prints//getnextjob/.
    setBaseUrl(pickup.baseUrl() + "/");
    const auto service = makeService();
    ASSERT_TRUE(service->requestNextJob("Venue 1", nullptr));
    const auto requests = pickup.server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/prints//getnextjob/");
}

TEST_F(RemotePrintRequestsTest, ABaseThatIsNoHttpAddressOrHasAQuerySendsNothing) {
    FakePickupService pickup("Venue 1");
    // With a job on offer, an empty result from fetchJob can't be put down to an empty queue.
    pickup.offer("42", "<order id=\"42\"/>");
    setCode("Venue 1");
    const auto service = makeService();
    // The ftp address carries the fake's real port, so a client that ignored the scheme would
    // reach the server and leave a recorded request.
    for (const std::string& base : {pickup.baseUrl() + "?a=1", "ftp://127.0.0.1:" + std::to_string(pickup.server().port()) + "/prints",
                                   std::string("file:///etc/passwd"), std::string("not an address"), std::string("")}) {
        setBaseUrl(base);
        EXPECT_FALSE(service->makeRequest(RemotePrintEndpoint::getnextjob, {{"locationcode", "Venue 1"}})) << base;
        EXPECT_FALSE(service->requestNextJob("Venue 1", nullptr)) << base;
        // These two calls are checked for not throwing; the empty request list after the loop
        // shows that they sent nothing.
        EXPECT_NO_THROW(service->confirmJob(order("42", RemotePrintRoute::pickup), "Venue 1")) << base;
        EXPECT_NO_THROW(service->reportJobError("42", "Venue 1", "failed")) << base;
        EXPECT_FALSE(service->resetJob("42")) << base;
        EXPECT_FALSE(service->fetchJob("42")) << base;
        // An unusable base counts as a code that isn't recognised, not as a server that can't be
        // reached.
        EXPECT_EQ(RemotePrintService::checkAccount(*client, "Venue 1", base).value,
                  RemotePrintAuthResult{RemotePrintAuthResult::NotRecognised{}}.value)
            << base;
    }
    // Checked once after the loop, so a request caused by one of the bases is still caught.
    EXPECT_TRUE(pickup.server().requests().empty());
    EXPECT_EQ(log.count("REMOTE PRINT"), 0);
}

TEST_F(RemotePrintRequestsTest, RedirectsNeverTakeTheCodeElsewhere) {
    FakePickupService pickup(testing::kStationCode);
    // Knows the same code as the first server, so a redirect that was followed would be recorded
    // here.
    FakePickupService elsewhere(testing::kStationCode);
    setCode(testing::kTypedStationCode);
    setBaseUrl(pickup.baseUrl());
    const auto service = makeService();
    const auto code = service->codeToSend();
    // The setting holds the code as typed, while requests must carry the form that codeToSend
    // returns.
    EXPECT_EQ(code, testing::kStationCode);

    // 307 and 308 tell a client to repeat the POST with its body, so following one would hand the
    // station code to the other host. The 302 tries a change of scheme instead.
    pickup.server().enqueue("POST", "/prints/getnextjob/", FakeReply::redirect(307, elsewhere.baseUrl() + "/getnextjob/"));
    EXPECT_THROW(service->requestNextJob(code, nullptr), http::ClientError);
    pickup.server().enqueue("POST", "/prints/getnextjob/", FakeReply::redirect(302, "file:///etc/passwd"));
    EXPECT_THROW(service->requestNextJob(code, nullptr), http::ClientError);
    pickup.server().enqueue("POST", "/prints/resetjob/", FakeReply::redirect(308, elsewhere.baseUrl() + "/resetjob/"));
    EXPECT_THROW(service->resetJob("42"), http::ClientError);

    EXPECT_TRUE(elsewhere.server().requests().empty());
    expectNoCodeInLog();
}

TEST_F(RemotePrintRequestsTest, ASelfSignedCertificateIsNotTrusted) {
    FakePickupService pickup(testing::kStationCode, /*https=*/true);
    const auto result = RemotePrintService::checkAccount(*client, testing::kTypedStationCode, pickup.baseUrl(), shortTimeouts());
    // get_if gives null when the result holds another alternative, so the assertion has to come
    // before the dereference.
    const auto* unreachable = std::get_if<RemotePrintAuthResult::Unreachable>(&result.value);
    ASSERT_NE(unreachable, nullptr);
    EXPECT_FALSE(unreachable->description.empty());
    // The connection fails before the form is posted, so the station code never reaches the
    // server.
    EXPECT_TRUE(pickup.posts("authenticate/").empty());
    // The expected text stops at the colon because the description after it is checked only for
    // not being empty.
    EXPECT_EQ(log.count("ERROR REMOTE PRINT: station code check \u2014 server unreachable: "), 1);
    expectNoCodeInLog();
}

}  // namespace
}  // namespace mevo
