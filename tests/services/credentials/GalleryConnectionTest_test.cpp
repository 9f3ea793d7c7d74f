/*
 * Runs the manager's connection test against a fake HTTP server and checks the request, the
 * verdict drawn from the reply, and the audit entries. The fixture stores the server's address and
 * a key password first; a test then sets the reply, calls testConnection and reads what the server
 * recorded. Tests that reach the server are audited whether they pass or fail, while refusals
 * before sending are not. The last test puts the call on a second thread, to see that a scan can
 * finish meanwhile.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CredentialManagerFixture.h"
#include "state/SettingsCatalogue.h"
#include "support/FakeHttpServer.h"
#include "platform/Unicode.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

// Lower case matters: eight characters in capitals count as no key password in a test below.
constexpr const char* kKeyPassword = "0a1b2c3d";

class GalleryConnection : public testing::CredentialManagerFixture {
protected:
    // The base fixture and the members are built before this body runs, so the stores exist and
    // the server has its address.
    GalleryConnection() {
        settings->store().set(settings_catalogue::galleryUploadBaseURL.key, gallery.url("/"));
        secrets->keychainSave(kGalleryKeyPasswordAccount, kKeyPassword);
    }

    // The handler keeps its own copy of the reply, since it runs after this call has returned.
    // Calling this again replaces the answer, which the loop over replies relies on.
    void answerWith(testing::FakeReply reply) {
        gallery.respond("POST", "/upload/", [reply](const http::HTTPRequest&) { return reply; });
    }

    // Gives empty text if the header is missing or starts differently, so the length check in the
    // test fails instead of a wrong boundary being used.
    static std::string boundaryOf(const testing::RecordedRequest& recorded) {
        const auto type = recorded.request.header("content-type").value_or("");
        const std::string prefix = "multipart/form-data; boundary=";
        return type.rfind(prefix, 0) == 0 ? type.substr(prefix.size()) : std::string();
    }

    testing::FakeHttpServer gallery;
    testing::LogCapture capture;
};

TEST_F(GalleryConnection, PostsTheTestDocumentAsOneFileAndKeepsTheAccountUnescapedInTheAudit) {
    answerWith(testing::FakeReply::text(200, "<?xml version=\"1.0\"?><result>ok</result>"));
    const auto result = manager->testConnection("A&B<C", "ABCD-1234");
    EXPECT_EQ(result, (GalleryTestResult{true, std::nullopt}));

    const auto requests = gallery.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string boundary = boundaryOf(requests[0]);
    ASSERT_EQ(boundary.size(), 36u);
    EXPECT_EQ(boundary, unicode::toUpper(boundary));
    // Compared byte for byte: the multipart lines end in CR LF, the document's own lines in LF.
    // The account is escaped here, but stands as typed in the audit entry below.
    const std::string expected =
        "--" + boundary + "\r\n"
        "Content-Disposition: form-data; name=\"datafile\"; filename=\"data.xml\"\r\n"
        "Content-Type: text/xml\r\n\r\n"
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<data>\n"
        "\t<account>A&amp;B&lt;C</account>\n\t<code>TEST_CONNECTION</code>\n\t<client>TEST</client>\n"
        "\t<locationid>ABCD-1234</locationid>\n\t<keypw>" + std::string(kKeyPassword) + "</keypw>\n</data>"
        "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(requests[0].request.body.value_or(""), expected);
    EXPECT_EQ(requests[0].request.method, http::HTTPRequest::Method::POST);
    EXPECT_EQ(auditEvents(), (std::vector<std::pair<std::string, std::string>>{
                                 {"credentialSetTested", "Test passed for A&B<C/ABCD-1234"}}));

    manager->testConnection("a", "ABCD-1234");
    ASSERT_TRUE(gallery.waitForRequests(2));
    EXPECT_NE(boundaryOf(gallery.requests()[1]), boundary) << "every test draws its own boundary";

    // The key password rides in the body only: no log line of the test holds it.
    EXPECT_EQ(capture.text().find(kKeyPassword), std::string::npos);
    for (const auto& line : logLines()) EXPECT_EQ(line.find(kKeyPassword), std::string::npos) << line;
}

TEST_F(GalleryConnection, TheReplyTextDecidesWhateverItsStatus) {
    // Refusal words count first and in any letter case: the second reply starts with an XML
    // declaration and still fails. Without them, an XML declaration or a result tag passes, even
    // with status 500 or 404, and other text is unexpected.
    const struct {
        int status;
        const char* body;
        GalleryTestResult result;
    } cases[] = {
        {200, "UNAUTHORIZED", {false, "Invalid credentials"}},
        {200, "<?xml version=\"1.0\"?><error>Invalid Login</error>", {false, "Invalid credentials"}},
        {200, "<result>access denied</result>", {false, "Invalid credentials"}},
        {500, "<?xml version=\"1.0\"?><status>queued</status>", {true, std::nullopt}},
        {404, "<Result>1</Result>", {true, std::nullopt}},
        {200, "", {false, "Unexpected response"}},
        {200, "<html><body>Server error</body></html>", {false, "Unexpected response"}},
    };
    for (const auto& c : cases) {
        answerWith(testing::FakeReply::text(c.status, c.body));
        EXPECT_EQ(manager->testConnection("acct", "ABCD-1234"), c.result) << c.body;
    }
    const auto events = auditEvents();
    ASSERT_EQ(events.size(), std::size(cases));
    EXPECT_EQ(events[0].second, "Test failed for acct/ABCD-1234: Invalid credentials");
}

TEST_F(GalleryConnection, ASilentServiceTimesOut) {
    answerWith(testing::FakeReply::misbehaving(testing::FakeReply::Fault::stallBeforeHead));
    manager->connectionTestTimeout = std::chrono::milliseconds(300);
    EXPECT_EQ(manager->testConnection("acct", "ABCD-1234"), (GalleryTestResult{false, "Connection timed out"}));
    EXPECT_EQ(auditEvents().back().second, "Test failed for acct/ABCD-1234: Connection timed out");
    gallery.stop();
}

TEST_F(GalleryConnection, NothingIsSentWithoutAnAccountAKeyPasswordOrAUsableAddress) {
    // Each row spoils one input of a set-up that would otherwise be sent.
    const struct {
        const char* what;
        std::string account;
        std::string location;
        std::optional<std::string> keyPassword;  // none: removed
        std::optional<std::string> address;      // none: removed
        const char* error;
    } cases[] = {
        {"empty location", "acct", "", kKeyPassword, gallery.url("/"), "Account and location required"},
        {"empty account", "", "ABCD-1234", kKeyPassword, gallery.url("/"), "Account and location required"},
        {"key password in capitals", "acct", "ABCD-1234", "ABCDEF12", gallery.url("/"), "No gallery key password configured"},
        {"no key password", "acct", "ABCD-1234", std::nullopt, gallery.url("/"), "No gallery key password configured"},
        {"plain http to another host", "acct", "ABCD-1234", kKeyPassword, "http://192.0.2.1", "Invalid upload URL"},
        {"no address", "acct", "ABCD-1234", kKeyPassword, std::nullopt, "Invalid upload URL"},
    };
    // Both stored values are written or removed in every round, so a removal does not carry over
    // to the next row.
    for (const auto& c : cases) {
        if (c.keyPassword) {
            secrets->keychainSave(kGalleryKeyPasswordAccount, *c.keyPassword);
        } else {
            secrets->keychainDelete(kGalleryKeyPasswordAccount);
        }
        if (c.address) {
            settings->store().set(settings_catalogue::galleryUploadBaseURL.key, *c.address);
        } else {
            settings->store().remove(settings_catalogue::galleryUploadBaseURL.key);
        }
        EXPECT_EQ(manager->testConnection(c.account, c.location), (GalleryTestResult{false, c.error})) << c.what;
    }
    EXPECT_TRUE(gallery.requests().empty());
    EXPECT_TRUE(auditEvents().empty());
}

TEST_F(GalleryConnection, ATestWaitingOnTheServiceHoldsNoScanBack) {
    auto gate = std::make_shared<testing::ReplyGate>();
    auto held = testing::FakeReply::text(200, "<result>ok</result>");
    // Must be set before answerWith, which copies the reply; the gate is shared, so releasing it
    // later still reaches the copy.
    held.heldUntil = gate;
    answerWith(held);
    writeFile(home.path() / "Documents" / "credentials_Main.xml", credentialsText("a", "ABCD-1234"));

    GalleryTestResult result;
    std::thread tester([&] { result = manager->testConnection("acct", "ABCD-1234"); });
    // Waits until the request has arrived, so the scan really runs during the test. If the manager
    // held a lock across the request, scanNow would wait for a reply that is released only
    // afterwards.
    ASSERT_TRUE(gallery.waitForRequests(1));
    EXPECT_EQ(scanNow(true), 1) << "the scan finished while the test still waited for its reply";
    // The newest entry is the scan's, so the test has not written its own yet.
    EXPECT_TRUE(auditEvents().size() >= 1 && auditEvents().back().first == "credentialSetAdded");
    gate->release();
    // The other thread writes result, so it may be read only after the join.
    tester.join();
    EXPECT_TRUE(result.success);
}

}  // namespace
}  // namespace mevo
