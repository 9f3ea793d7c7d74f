/*
 * Runs the contact upload service against a loopback server and checks what is posted, in which
 * order, and what is stored with the contact afterwards. A contact goes into the real database, a
 * pass or a direct upload turns it into up to three XML documents, and the tests then read the
 * server's recorded requests, the contact row and the log. Passes run in the background, so a test
 * has to wait for idle before it reads results. Settings and secrets are changed between uploads,
 * and the service is expected to follow them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudFixture.h"
#include "services/cloud/ContactUploadService.h"
#include "support/Eventually.h"

namespace mevo {
namespace {

// Acceptance depends on the body as well as the status: this XML passes, while a bare "OK" with
// the same 200 is treated as a failure.
constexpr const char* kAccepted = "<?xml version=\"1.0\"?><result>ok</result>";

// Adds a complete, working upload configuration to the base fixture, so a test only has to break
// or switch off the one thing it is about.
class ContactUpload : public testing::CloudFixture {
public:
    // The base constructor has already stored an active credential set. With the addresses, the
    // key password and SMS added here, a contact with both an e-mail and a phone yields all three
    // posts.
    ContactUpload() {
        settings->store().set(settings_catalogue::gallerySecureBaseURL.key, service.url("/"));
        settings->store().set(settings_catalogue::galleryUploadBaseURL.key, service.url(""));
        secrets->keychainSave(kGalleryKeyPasswordAccount, testing::kTestKeyPassword);
        settings->store().set("sendSMS", true);
        for (const char* path : {"/api/userdata/", "/upload/email/", "/upload/text/"}) acceptAt(path);
    }

    // Installs a standing reply for the path. A later call for the same path has to win over the
    // earlier one, since the case table first restores acceptance and then lets a case put its
    // failure on top.
    void acceptAt(const std::string& path, testing::FakeReply reply = testing::FakeReply::text(200, kAccepted)) {
        service.respond("POST", path, [reply](const http::HTTPRequest&) { return reply; });
    }

    // The insert reports only success, so the id is read back from the newest row. That holds as
    // long as nothing else inserts contacts between the two calls.
    std::int64_t addContact(const std::string& code, std::optional<std::string> email, std::optional<std::string> phone,
                            std::optional<std::string> name = std::nullopt, bool optIn = true) {
        EXPECT_TRUE(database->insertContact(code, email, phone, name, optIn, "K1"));
        return database->recentContacts(1).front().id;
    }

    // Reads the contact afresh from the database, so the checks see what was stored and not a copy
    // from before the upload. An unknown id records a failure and returns an empty summary, which
    // lets the test go on.
    ContactSummary row(std::int64_t id) {
        for (const auto& contact : database->recentContacts(1000)) {
            if (contact.id == id) return contact;
        }
        ADD_FAILURE() << "no contact " << id;
        return {};
    }

    // uploadPending() can return while posts are still going out, so results may be read only
    // after waitIdle().
    void runPass() {
        uploads.uploadPending();
        uploads.waitIdle();
    }

    // The XML file inside a recorded multipart post.
    static std::string documentOf(const testing::RecordedRequest& recorded) {
        const std::string body = recorded.request.body.value_or("");
        // The first blank line ends the part's headers and the last line break followed by two
        // dashes starts the closing boundary; the document lies between them. For
        // "H\r\n\r\nX\r\n--b--" start is 1 and end is 6, so one character is taken from offset 5,
        // the "X". If either mark is missing, a placeholder is returned, which makes the
        // comparison fail with readable text.
        const auto start = body.find("\r\n\r\n");
        const auto end = body.rfind("\r\n--");
        if (start == std::string::npos || end == std::string::npos || end < start) return "<no document>";
        return body.substr(start + 4, end - start - 4);
    }

    static std::vector<std::string> pathsOf(const std::vector<testing::RecordedRequest>& requests) {
        std::vector<std::string> paths;
        for (const auto& recorded : requests) paths.push_back(recorded.target);
        return paths;
    }

    // Being a member of the derived class, it is built after the settings, database and client it
    // shares and destroyed before them. It is also built before the constructor body stores the
    // addresses, so it can't work from values read at construction.
    ContactUploadService uploads{settings, database, client};
};

TEST_F(ContactUpload, SendsTheThreeDocumentsInOrderAndMarksTheContactUploaded) {
    const auto id = addContact("AB12", "guest@example.com", "+4412345", "  Ann  ", true);
    runPass();

    const auto requests = service.requests();
    ASSERT_EQ(pathsOf(requests), (std::vector<std::string>{"/api/userdata/", "/upload/email/", "/upload/text/"}));
    // The text is compared whole, so the order of the elements counts. The name was stored as "
    // Ann  " and must arrive trimmed, and the opt-in flag is written as 1.
    EXPECT_EQ(documentOf(requests[0]),
              "<data><keypw>0a1b2c3d</keypw><account>ACCT</account><locationid>LOC1</locationid><code>AB12</code>"
              "<userdata><fieldname>Ann</fieldname><fieldemail>guest@example.com</fieldemail>"
              "<fieldagree>1</fieldagree></userdata></data>");
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<data>\n  <account>ACCT</account>\n"
        "  <locationid>LOC1</locationid>\n  <code>AB12</code>\n";
    // The two link documents share the same head and differ only in their last element. The key
    // password belongs in the userdata document alone.
    EXPECT_EQ(documentOf(requests[1]), head + "  <email>guest@example.com</email>\n</data>");
    EXPECT_EQ(documentOf(requests[2]), head + "  <mobilenumber>+4412345</mobilenumber>\n</data>");
    for (const auto& recorded : requests) {
        EXPECT_TRUE(recorded.request.header("content-type").value_or("").starts_with("multipart/form-data; boundary="));
        EXPECT_NE(recorded.request.body.value_or("").find(
                      "Content-Disposition: form-data; name=\"datafile\"; filename=\"data.xml\"\r\n"
                      "Content-Type: text/xml\r\n\r\n"),
                  std::string::npos);
    }

    const auto contact = row(id);
    EXPECT_TRUE(contact.uploaded);
    EXPECT_FALSE(contact.lastError);
    EXPECT_TRUE(capture.waitFor("CONTACT uploaded code AB12 (userdata:true email:true sms:true)"));
}

TEST_F(ContactUpload, EachOutcomeIsRecordedWithTheContact) {
    // The cases fill this struct by position, so the field order has to match the table. An empty
    // setUp keeps the defaults, for cases where the contact itself is at fault.
    struct Case {
        const char* what;
        std::function<void(ContactUpload&)> setUp;
        std::string code = "AB12";
        std::optional<std::string> email = "a@b.c";
        std::optional<std::string> phone;
        bool uploaded = false;
        std::optional<std::string> lastError;
        std::vector<std::string> paths;
    };
    // The reply is captured by value because the returned function runs later, when the parameter
    // no longer exists.
    const auto replyAtUserdata = [](testing::FakeReply reply) {
        return [reply](ContactUpload& test) { test.acceptAt("/api/userdata/", reply); };
    };
    // The last column lists the posts that went out before the upload ended. A refused userdata
    // post gives one path, while a fault found beforehand, such as a missing address or an
    // upper-case key password, gives none. A contact with only a phone while SMS is off has
    // nothing to send and counts as uploaded.
    const std::vector<Case> cases{
        {"a bare OK is no acceptance", replyAtUserdata(testing::FakeReply::text(200, "OK")), "AB12", "a@b.c", {}, false,
         "unexpected server response: OK", {"/api/userdata/"}},
        {"500 with an empty body", replyAtUserdata(testing::FakeReply::text(500, "")), "AB12", "a@b.c", {}, false,
         "HTTP 500: ", {"/api/userdata/"}},
        {"an XML error status, in any case",
         replyAtUserdata(testing::FakeReply::text(200, "<?xml version=\"1.0\"?><STATUS>ERROR</STATUS>")), "AB12",
         "a@b.c", {}, false, "unexpected server response: <?xml version=\"1.0\"?><STATUS>ERROR</STATUS>",
         {"/api/userdata/"}},
        {"the e-mail link fails after the userdata went", [](ContactUpload& test) {
             // The userdata was accepted by then, yet one failed document is enough to leave the
             // whole contact not uploaded.
             test.acceptAt("/upload/email/", testing::FakeReply::text(503, "busy"));
         }, "AB12", "a@b.c", {}, false, "HTTP 503: busy", {"/api/userdata/", "/upload/email/"}},
        {"no active set", [](ContactUpload& test) { test.setActiveSet("", ""); }, "AB12", "a@b.c", {}, false,
         "No active credential set", {}},
        {"a set without a complete pipeline", [](ContactUpload& test) { test.setActiveSet("ACCT", ""); }, "AB12",
         "a@b.c", {}, false, "Empty account or location", {}},
        {"no usable contact info", nullptr, "AB12", "no-at-sign", {}, false, "No usable contact info", {}},
        {"no photo code", nullptr, "", "a@b.c", {}, false, "No photo code", {}},
        {"no key password", [](ContactUpload& test) { test.secrets->keychainDelete(kGalleryKeyPasswordAccount); },
         "AB12", "a@b.c", {}, false, "No gallery key password configured", {}},
        {"a key password of the wrong form",
         [](ContactUpload& test) { test.secrets->keychainSave(kGalleryKeyPasswordAccount, "0A1B2C3D"); }, "AB12",
         "a@b.c", {}, false, "No gallery key password configured", {}},
        {"no gallery address",
         [](ContactUpload& test) { test.settings->store().remove(settings_catalogue::gallerySecureBaseURL.key); },
         "AB12", "a@b.c", {}, false, "Gallery service address not configured", {}},
        {"phone only with SMS off sends nothing and is done",
         [](ContactUpload& test) { test.settings->store().set("sendSMS", false); }, "AB12", std::nullopt, "+44123",
         true, std::nullopt, {}},
        {"e-mail off sends the userdata and the text only",
         [](ContactUpload& test) { test.settings->store().set("sendEmail", false); }, "AB12", "a@b.c", "+44123", true,
         std::nullopt, {"/api/userdata/", "/upload/text/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContactUpload& test = *this;
        // The server keeps its requests across the cases, so the count taken here marks where this
        // case's own posts begin.
        const auto before = service.requests().size();
        // Each case starts from the fixture's defaults.
        setActiveSet("ACCT", "LOC1");
        secrets->keychainSave(kGalleryKeyPasswordAccount, testing::kTestKeyPassword);
        settings->store().set(settings_catalogue::gallerySecureBaseURL.key, service.url("/"));
        settings->store().set("sendSMS", true);
        // Removing the value restores the default, under which e-mails are sent.
        settings->store().remove("sendEmail");
        for (const char* path : {"/api/userdata/", "/upload/email/", "/upload/text/"}) acceptAt(path);
        // Runs after the defaults are restored, or they would undo the case's change. Calling an
        // empty std::function would throw, hence the test.
        if (c.setUp) c.setUp(test);

        const auto id = addContact(c.code, c.email, c.phone);
        std::optional<ContactRecord> pending;
        // Contacts that failed in earlier cases are still pending, so the record is picked by its
        // id and not by its place.
        for (const auto& record : database->pendingContacts(1000)) {
            if (record.id == id) pending = record;
        }
        ASSERT_TRUE(pending);
        EXPECT_EQ(uploads.upload(*pending), c.uploaded);

        const auto contact = row(id);
        EXPECT_EQ(contact.uploaded, c.uploaded);
        // Only failures are counted. The contact is new in each case, so one failed upload gives
        // exactly 1.
        EXPECT_EQ(contact.attempts, c.uploaded ? 0 : 1);
        EXPECT_EQ(contact.lastError, c.lastError);
        const auto requests = service.requests();
        EXPECT_EQ(pathsOf({requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()}), c.paths);
    }
}

// The stored e-mail has a space on both sides: the userdata carries it trimmed, the link document
// carries it as stored. A name of blanks leaves out its element altogether, and a refused opt-in
// is written as 0.
TEST_F(ContactUpload, ValuesAreEscapedAndTheEmailIsTrimmedOnlyInTheUserdata) {
    addContact("A&<", " a@b.c ", std::nullopt, "   ", false);
    settings->store().set("sendSMS", false);
    runPass();
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(documentOf(requests[0]),
              "<data><keypw>0a1b2c3d</keypw><account>ACCT</account><locationid>LOC1</locationid><code>A&amp;&lt;</code>"
              "<userdata><fieldemail>a@b.c</fieldemail><fieldagree>0</fieldagree></userdata></data>");
    EXPECT_NE(documentOf(requests[1]).find("  <code>A&amp;&lt;</code>\n  <email> a@b.c </email>\n"), std::string::npos)
        << documentOf(requests[1]);
}

// The service's reply text is kept as the contact's error and also logged, so an echoed key
// password could leak in both places. Both must show the placeholder.
TEST_F(ContactUpload, AKeyPasswordEchoedByTheServiceIsRedacted) {
    acceptAt("/api/userdata/", testing::FakeReply::text(500, std::string("bad keypw ") + testing::kTestKeyPassword));
    const auto id = addContact("AB12", "a@b.c", std::nullopt);
    runPass();
    EXPECT_EQ(row(id).lastError, "HTTP 500: bad keypw [redacted]");
    EXPECT_TRUE(capture.waitFor("CONTACT upload failed for AB12: HTTP 500: bad keypw [redacted]"));
    // This search comes after the wait for the failure line. Earlier, the text could lack the
    // password merely because nothing had been logged yet.
    EXPECT_EQ(capture.text().find(testing::kTestKeyPassword), std::string::npos);
}

TEST_F(ContactUpload, AContactStoredDuringAPassStartsNoSecondPassButOneMoreAfterIt) {
    auto gate = std::make_shared<testing::ReplyGate>();
    auto held = testing::FakeReply::text(200, kAccepted);
    held.heldUntil = gate;
    // Queues one held reply for the first userdata post, which keeps the pass open until the gate
    // is released.
    service.enqueue("POST", "/api/userdata/", held);
    const auto first = addContact("FIRST", "a@b.c", std::nullopt);
    // With both links switched off a contact costs exactly one post, so the number of requests
    // equals the number of contacts sent.
    settings->store().set("sendEmail", false);
    settings->store().set("sendSMS", false);
    uploads.uploadPending();
    // The second contact may be stored only once the first post has arrived; otherwise the running
    // pass might simply pick up both.
    ASSERT_TRUE(service.waitForRequests(1));

    const auto second = addContact("SECOND", "b@b.c", std::nullopt);
    uploads.uploadPending();
    uploads.uploadPending();
    // Nothing of a second pass goes out while the first is held.
    EXPECT_FALSE(service.waitForRequests(2, std::chrono::milliseconds(200)));
    // The gate must open before waitIdle(), which would otherwise wait for a post that can't
    // finish.
    gate->release();
    uploads.waitIdle();

    EXPECT_TRUE(row(first).uploaded);
    EXPECT_TRUE(row(second).uploaded);
    // The first contact went once: the follow-up pass found only the second.
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(ContactUpload, ContactsFailingForGoodDoNotHoldBackANewOne) {
    // An address without an @ can't succeed, so these contacts stay pending and are enough to fill
    // a whole pass. If the next pass took the same ones first again, the new contact would not get
    // its turn.
    for (int i = 0; i < ContactUploadService::kPassLimit; ++i) addContact("BAD" + std::to_string(i), "no-at", std::nullopt);
    runPass();
    const auto fresh = addContact("NEW", "a@b.c", std::nullopt);
    runPass();
    EXPECT_TRUE(row(fresh).uploaded);
}

}  // namespace
}  // namespace mevo
