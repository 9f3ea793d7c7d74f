/*
 * Exercises how contacts are stored, queued for upload, marked as done or failed, and looked up by
 * code. Each test opens a fresh service in SetUp, drives it through its public calls and compares
 * the outcome with raw SQL on the same database. Triggers and dropped tables force failures, which
 * are then read from return values or from the captured log. Timestamps are rewritten by SQL where
 * a test needs a known order.
 */
#include <gtest/gtest.h>

#include "services/database/DatabaseFixture.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using testing::LogCapture;

class DatabaseContactsTest : public testing::DatabaseFixture {
protected:
    void SetUp() override { db = open(); }

    // Leaves name, opt-in and kiosk id absent, so rows made here carry the defaults the first test
    // pins down: opt_in 0 and kiosk_id Unknown.
    bool contact(const std::string& code, std::optional<std::string> email = std::nullopt,
                 std::optional<std::string> phone = std::nullopt) {
        return db->insertContact(code, email, phone, std::nullopt, std::nullopt, std::nullopt);
    }

    std::unique_ptr<DatabaseService> db;
};

TEST_F(DatabaseContactsTest, AContactIsStoredPendingWithItsDefaults) {
    EXPECT_TRUE(contact("C1", "a@example.com"));
    EXPECT_TRUE(db->insertContact("C2", std::nullopt, "555-1234", "Ann O'Neil", true, "K2"));
    EXPECT_TRUE(db->insertContact("C3", std::nullopt, std::nullopt, std::nullopt, false, std::nullopt));
    // ifnull turns NULL into '-', which keeps an absent value apart from an empty string in the
    // output.
    EXPECT_EQ(query("SELECT code, ifnull(email,'-'), ifnull(phone,'-'), ifnull(name,'-'), opt_in, kiosk_id, uploaded, "
                    "attempts, typeof(last_error) FROM contacts ORDER BY id;"),
              "C1|a@example.com|-|-|0|Unknown|0|0|null\n"
              "C2|-|555-1234|Ann O'Neil|1|K2|0|0|null\n"
              "C3|-|-|-|0|Unknown|0|0|null");

    const auto pending = db->pendingContacts(25);
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[1].code, "C2");
    EXPECT_EQ(pending[1].email, std::nullopt);
    EXPECT_EQ(pending[1].phone, std::optional<std::string>("555-1234"));
    EXPECT_EQ(pending[1].name, std::optional<std::string>("Ann O'Neil"));
    EXPECT_TRUE(pending[1].optIn);
    EXPECT_FALSE(pending[0].optIn);
    EXPECT_LT(pending[0].id, pending[1].id);
}

TEST_F(DatabaseContactsTest, AFailedInsertIsReportedAndLogged) {
    // RAISE(ABORT) makes SQLite reject the insert while the statement is being stepped, and its
    // message becomes the error text expected in the log.
    query("CREATE TRIGGER no_contacts BEFORE INSERT ON contacts BEGIN SELECT RAISE(ABORT, 'contacts closed'); END;");
    LogCapture log;
    EXPECT_FALSE(contact("C1", "a@example.com"));
    EXPECT_NE(log.text().find("ERROR DATABASE insertContact step: contacts closed"), std::string::npos) << log.text();

    // With the table itself gone the insert fails for a different reason. It must still return
    // false and log under the same name, hence two log entries: one from the trigger, one from the
    // missing table.
    query("DROP TRIGGER no_contacts; DROP TABLE contacts;");
    EXPECT_FALSE(contact("C1", "a@example.com"));
    EXPECT_EQ(log.count("ERROR DATABASE insertContact"), 2) << log.text();
}

TEST_F(DatabaseContactsTest, PendingContactsAnswerTheOldestFirstAndUploadedOnesLeave) {
    for (int i = 1; i <= 30; ++i) contact("C" + std::to_string(i), "g" + std::to_string(i) + "@example.com");
    auto pending = db->pendingContacts(25);
    ASSERT_EQ(pending.size(), 25u);
    EXPECT_EQ(pending.front().code, "C1");
    EXPECT_EQ(pending.back().code, "C25");

    // The failure is recorded before the upload so that there is an error text to clear: marking
    // as uploaded resets last_error to NULL but leaves attempts at 1.
    db->recordContactFailure(pending[0].id, "Empty account or location");
    db->markContactUploaded(pending[0].id);
    EXPECT_EQ(query("SELECT uploaded, attempts, typeof(last_error) FROM contacts WHERE code = 'C1';"), "1|1|null");
    // With C1 gone the window of 25 slides by one, from C1..C25 to C2..C26.
    pending = db->pendingContacts(25);
    EXPECT_EQ(pending.front().code, "C2");
    EXPECT_EQ(pending.back().code, "C26");
}

TEST_F(DatabaseContactsTest, ContactsThatKeepFailingDoNotHoldBackFreshOnes) {
    // Exactly 25 stale contacts, enough to fill a whole batch of 25 by themselves. If the queue
    // were ordered by age alone, the newer ones would not appear in it.
    for (int i = 1; i <= 25; ++i) contact("OLD" + std::to_string(i));
    // The batch is fetched once, before the loop body runs, so the failures recorded here cannot
    // change which contacts are visited.
    for (const auto& stale : db->pendingContacts(25)) {
        for (int attempt = 0; attempt < 3; ++attempt) db->recordContactFailure(stale.id, "No usable contact info");
    }
    for (int i = 1; i <= 5; ++i) contact("NEW" + std::to_string(i), "new@example.com");

    const auto pending = db->pendingContacts(25);
    ASSERT_EQ(pending.size(), 25u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pending[i].code, "NEW" + std::to_string(i + 1));
        EXPECT_EQ(pending[i].attempts, 0);
    }
    // Fewer attempts come first and age decides among equals: NEW1 to NEW5 with 0 attempts take
    // places 0 to 4, then the contacts with 3 attempts follow from OLD1.
    EXPECT_EQ(pending[5].code, "OLD1");
    EXPECT_EQ(pending[5].attempts, 3);
}

TEST_F(DatabaseContactsTest, FailuresCountAttemptsAndKeepTheLatestText) {
    contact("C1", "a@example.com");
    const auto id = db->pendingContacts(1).at(0).id;
    db->recordContactFailure(id, "No active credential set");
    // Quotes and SQL inside the error text must be stored as plain data; the table still answers
    // afterwards, and the text comes back unchanged.
    db->recordContactFailure(id, "upload failed: 'quoted'; DROP TABLE contacts");
    EXPECT_EQ(query("SELECT uploaded, attempts, last_error FROM contacts;"), "0|2|upload failed: 'quoted'; DROP TABLE contacts");

    const auto recent = db->recentContacts(200);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].id, id);
    EXPECT_EQ(recent[0].attempts, 2);
    EXPECT_FALSE(recent[0].uploaded);
    EXPECT_EQ(recent[0].lastError, std::optional<std::string>("upload failed: 'quoted'; DROP TABLE contacts"));
    EXPECT_EQ(recent[0].kioskId, "Unknown");
    // 19 characters is the length of a timestamp to the second, such as '2024-06-01 10:00:00'.
    EXPECT_EQ(recent[0].createdAt.size(), 19u);
}

TEST_F(DatabaseContactsTest, IdsBeyondThirtyTwoBitsAreMarkedAndAFailedMarkIsLogged) {
    // 5000000000 is above 2^32 = 4294967296. An id cut to 32 bits would become 705032704, match no
    // row and leave uploaded at 0.
    query("INSERT INTO contacts (id, code) VALUES (5000000000, 'BIG');");
    db->markContactUploaded(5000000000);
    EXPECT_EQ(query("SELECT uploaded FROM contacts WHERE id = 5000000000;"), "1");

    // Blocks updates only, so the contact inserted next still lands. BIG is already uploaded,
    // which makes C1 the single pending contact.
    query("CREATE TRIGGER frozen BEFORE UPDATE ON contacts BEGIN SELECT RAISE(ABORT, 'frozen'); END;");
    contact("C1");
    LogCapture log;
    db->markContactUploaded(db->pendingContacts(1).at(0).id);
    EXPECT_NE(log.text().find("ERROR DATABASE exec: frozen"), std::string::npos) << log.text();
}

TEST_F(DatabaseContactsTest, RecentContactsAnswerTheNewestFirstUpToTheLimit) {
    for (int i = 1; i <= 5; ++i) contact("C" + std::to_string(i));
    const auto recent = db->recentContacts(3);
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0].code, "C5");
    EXPECT_EQ(recent[2].code, "C3");
}

TEST_F(DatabaseContactsTest, TheNewestContactOfACodeCarriesItsEmail) {
    contact("C1", "first@example.com");
    // The newest row has no email, so the lookup must go back to the latest row that has one. An
    // empty string, added below, is passed over in the same way.
    contact("C1", std::nullopt, "555");
    EXPECT_EQ(db->latestEmail("C1"), std::optional<std::string>("first@example.com"));
    contact("C1", "");
    EXPECT_EQ(db->latestEmail("C1"), std::optional<std::string>("first@example.com"));

    EXPECT_TRUE(db->updateEmailForCode("C1", "fixed@example.com"));
    EXPECT_EQ(query("SELECT ifnull(email,'-') FROM contacts ORDER BY id;"), "first@example.com\n-\nfixed@example.com");
    EXPECT_EQ(db->latestEmail("C1"), std::optional<std::string>("fixed@example.com"));

    EXPECT_TRUE(db->updateEmailForCode("NOBODY", "x@example.com"));  // nothing to change is no failure
    EXPECT_EQ(query("SELECT count(*) FROM contacts;"), "3");
    EXPECT_EQ(db->latestEmail("NOBODY"), std::nullopt);
}

TEST_F(DatabaseContactsTest, LatestContactsMapEachCodeToItsNewestContact) {
    // An empty code list must give an empty map.
    EXPECT_TRUE(db->latestContacts({}).empty());
    contact("C1", "old@example.com", "111");
    contact("C1", "new@example.com");  // same second as the first: the later row wins
    contact("C2", std::nullopt, "222");
    contact("C3", "later@example.com");
    contact("C3", "earlier@example.com");
    // C1's two rows tie on time, so the higher id wins. C3 is the opposite case: row 4 is an hour
    // later than row 5, so time must outrank id.
    query("UPDATE contacts SET created_at = '2024-06-01 10:00:00' WHERE id IN (1, 2);"
          "UPDATE contacts SET created_at = '2024-06-01 12:00:00' WHERE id = 4;"
          "UPDATE contacts SET created_at = '2024-06-01 11:00:00' WHERE id = 5;");

    // Codes without a contact are left out of the map, and the SQL-like one is matched as a
    // literal code, so five codes give three entries.
    const auto latest = db->latestContacts({"C1", "C2", "C3", "NONE", "' OR 1=1 --"});
    ASSERT_EQ(latest.size(), 3u);
    EXPECT_EQ(latest.at("C1").email, std::optional<std::string>("new@example.com"));
    // The newest row is taken whole: the older row's phone 111 is not merged into it.
    EXPECT_EQ(latest.at("C1").phone, std::nullopt);
    EXPECT_EQ(latest.at("C2").email, std::nullopt);
    EXPECT_EQ(latest.at("C2").phone, std::optional<std::string>("222"));
    EXPECT_EQ(latest.at("C3").email, std::optional<std::string>("later@example.com"));
}

TEST_F(DatabaseContactsTest, LatestContactsTakeMoreCodesThanOneStatementCarries) {
    contact("FIRST", "first@example.com");
    contact("LAST", "last@example.com");
    // Beyond SQLite's default host-parameter limit (32,766), so the list must go in chunks.
    std::vector<std::string> codes{"FIRST"};
    for (int i = 0; i < 40000; ++i) codes.push_back("N" + std::to_string(i));
    // Placed at the very end, so it is found only if the last chunk is queried as well; FIRST does
    // the same for the first chunk.
    codes.push_back("LAST");
    LogCapture log;
    const auto latest = db->latestContacts(codes);
    EXPECT_EQ(log.text().find("ERROR"), std::string::npos) << log.text();
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest.at("LAST").email, std::optional<std::string>("last@example.com"));
}

TEST_F(DatabaseContactsTest, UploadCountsSplitPendingFromUploaded) {
    // On an empty table both counts must be 0.
    auto counts = db->contactUploadCounts();
    EXPECT_EQ(counts.pending, 0);
    EXPECT_EQ(counts.uploaded, 0);
    for (int i = 0; i < 3; ++i) contact("C" + std::to_string(i));
    db->markContactUploaded(db->pendingContacts(1).at(0).id);
    counts = db->contactUploadCounts();
    EXPECT_EQ(counts.pending, 2);
    EXPECT_EQ(counts.uploaded, 1);
}

}  // namespace
}  // namespace mevo
