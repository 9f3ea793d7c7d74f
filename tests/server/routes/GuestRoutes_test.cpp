/*
 * Sends contacts, free print claims and favourites to a running server and compares the HTTP
 * status, the JSON reply and the rows left in the database. Requests go out through post() or
 * server.get(), and query() then looks behind the route with raw SQL, answering columns joined by
 * | and rows by line breaks. Where a log line matters, the LogCapture is created before the
 * request that should write it. The refusal tests run a table of bodies against one database and
 * count rows at the end, so one stored row from a refused case fails the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/routes/DatabaseRouteServer.h"
#include "support/LogCapture.h"

namespace mevo::testing {
namespace {

using nlohmann::json;

class GuestRoutesTest : public DatabaseRouteTest {};

TEST_F(GuestRoutesTest, AContactWithOnlyAPhoneIsStoredWithItsDefaults) {
    LogCapture log;
    const auto reply = post("/contacts", json{{"code", "AB12"}, {"phone", "555-0100"}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(bodyOf(*reply), json({{"success", true}, {"recorded", 1}}));
    // Reads as code, email NULL (1), phone, name NULL (1), opt_in 0, kiosk_id Unknown, uploaded 0.
    // Members that were not sent become NULL for email and name, but a definite value for opt_in
    // and kiosk_id.
    EXPECT_EQ(query("SELECT code, email IS NULL, phone, name IS NULL, opt_in, kiosk_id, uploaded FROM contacts"),
              "AB12|1|555-0100|1|0|Unknown|0");
    // Waits instead of looking once, so the test does not depend on the log line being written
    // before the reply arrives.
    EXPECT_TRUE(log.waitFor("CONTACT received for code AB12"));
}

TEST_F(GuestRoutesTest, AContactKeepsWhatWasSentAndAnEmptyEmailBesideAPhone) {
    ASSERT_EQ(post("/contacts", json{{"code", "C1"}, {"email", "a@b.example"}, {"name", "Ana"}, {"optIn", true},
                                     {"kioskId", "K7"}})->status,
              200);
    // A single space counts as a phone, so this body is accepted; an empty email with an empty
    // phone is refused in the next test.
    ASSERT_EQ(post("/contacts", json{{"code", "C2"}, {"email", ""}, {"phone", " "}})->status, 200);
    // C2's missing name and its empty email both print as an empty field. The phone is asked for
    // with IS NULL instead, and the 0 shows that the space was stored as a value.
    EXPECT_EQ(query("SELECT code, email, phone IS NULL, name, opt_in, kiosk_id FROM contacts ORDER BY id"),
              "C1|a@b.example|1|Ana|1|K7\nC2||0||0|Unknown");
}

TEST_F(GuestRoutesTest, UnusableContactsAreRefusedAndNothingIsStored) {
    LogCapture log;
    // Two errors are told apart: a body that does not decode to a usable contact, which includes
    // an empty code or a wrongly typed optIn, and a decoded contact with neither email nor phone.
    // std::nullopt and "" are separate cases that must end in the same answer.
    const struct {
        const char* name;
        std::optional<std::string> body;
        const char* error;
    } cases[] = {
        {"no body", std::nullopt, "Invalid contact payload"},
        {"empty body", "", "Invalid contact payload"},
        {"not JSON", "{code", "Invalid contact payload"},
        {"code missing", R"({"email":"a@b.example"})", "Invalid contact payload"},
        {"code empty", R"({"code":"","email":"a@b.example"})", "Invalid contact payload"},
        {"optIn as text", R"({"code":"C","email":"a@b.example","optIn":"yes"})", "Invalid contact payload"},
        {"empty email and no phone", R"({"code":"C","email":""})", "Contact needs email or phone"},
        {"neither", R"({"code":"C","name":"Ana"})", "Contact needs email or phone"},
        {"both empty", R"({"code":"C","email":"","phone":""})", "Contact needs email or phone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = post("/contacts", c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(errorOf(*reply), c.error);
    }
    EXPECT_EQ(query("SELECT COUNT(*) FROM contacts"), "0");
    EXPECT_EQ(log.count("CONTACT received"), 0);
}

TEST_F(GuestRoutesTest, AContactTheDatabaseRefusesIsAnErrorNotAReceipt) {
    // The trigger makes a valid request fail at the insert itself, with a text the log check can
    // recognise. It blocks inserts alone, so the COUNT(*) further down still works.
    query("CREATE TRIGGER refuse_contacts BEFORE INSERT ON contacts BEGIN SELECT RAISE(ABORT, 'contacts refused'); END;");
    LogCapture log;
    const auto reply = post("/contacts", json{{"code", "AB12"}, {"email", "a@b.example"}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(errorOf(*reply), "Failed to save contact");
    EXPECT_EQ(query("SELECT COUNT(*) FROM contacts"), "0");
    EXPECT_TRUE(log.waitFor("ERROR DATABASE insertContact step: contacts refused"));
    // Checked after the wait for the error line, when the failed insert has already been logged.
    EXPECT_EQ(log.count("CONTACT received"), 0);
}

TEST_F(GuestRoutesTest, FreePrintClaimsAddUpPerCode) {
    // A code without any claims is answered with a count of 0, not with an error.
    const auto unknown = server.get("/freeprints?code=NEW1");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(bodyOf(*unknown), json({{"code", "NEW1"}, {"count", 0}}));

    const auto first = post("/freeprints", json{{"code", "FP1"}, {"count", 1}});
    ASSERT_TRUE(first);
    EXPECT_EQ(bodyOf(*first), json({{"code", "FP1"}, {"count", 1}}));
    // The reply carries the running total, not the count just sent: 1 + 2 = 3.
    const auto second = post("/freeprints", json{{"code", "FP1"}, {"count", 2}, {"kioskId", "K2"}});
    ASSERT_TRUE(second);
    EXPECT_EQ(bodyOf(*second), json({{"code", "FP1"}, {"count", 3}}));
    // A claim under another code, which must leave the FP1 total read next at 3.
    ASSERT_EQ(post("/freeprints", json{{"code", "OTHER"}, {"count", 5}})->status, 200);

    const auto total = server.get("/freeprints?code=FP1");
    ASSERT_TRUE(total);
    EXPECT_EQ(total->status, 200);
    EXPECT_EQ(bodyOf(*total), json({{"code", "FP1"}, {"count", 3}}));
    // Each claim keeps its own row and kiosk, so the total is a sum over rows and not a counter
    // updated in place.
    EXPECT_EQ(query("SELECT kiosk_id, count FROM free_prints WHERE code = 'FP1' ORDER BY id"), "Unknown|1\nK2|2");
}

TEST_F(GuestRoutesTest, UnusableFreePrintClaimsAreRefusedAndStoreNothing) {
    // Counts must be whole JSON numbers from 1 to 2147483647. The case 2147483648 is one past the
    // signed 32-bit range and has to be refused, not wrapped to a negative number.
    const struct {
        const char* name;
        std::optional<std::string> body;
    } cases[] = {
        {"no body", std::nullopt},
        {"not JSON", "nope"},
        {"count 0", R"({"code":"C","count":0})"},
        {"count -1", R"({"code":"C","count":-1})"},
        {"count 2.5", R"({"code":"C","count":2.5})"},
        {"count as text", R"({"code":"C","count":"2"})"},
        {"count beyond 32 bits", R"({"code":"C","count":2147483648})"},
        {"count missing", R"({"code":"C"})"},
        {"code empty", R"({"code":"","count":1})"},
        {"code missing", R"({"count":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = post("/freeprints", c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(errorOf(*reply), "Invalid free print claim");
    }
    EXPECT_EQ(query("SELECT COUNT(*) FROM free_prints"), "0");

    // The upper bound itself is accepted. This runs after the row count above because it does
    // store a row.
    const auto largest = post("/freeprints", json{{"code", "C"}, {"count", 2147483647}});
    ASSERT_TRUE(largest);
    EXPECT_EQ(bodyOf(*largest).at("count"), 2147483647);
}

TEST_F(GuestRoutesTest, TheGetRoutesNeedACode) {
    // An empty code is treated like an absent one, and a different parameter does not stand in for
    // it.
    for (const std::string path : {"/freeprints", "/freeprints?code=", "/favorites", "/favorites?code=", "/favorites?other=A"}) {
        SCOPED_TRACE(path);
        const auto reply = server.get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(errorOf(*reply), "Missing code");
    }
}

TEST_F(GuestRoutesTest, FavouritesAreReplacedWholeAndEchoedAsSent) {
    const auto saved = post("/favorites", json{{"code", "FAV"}, {"imageIds", {"A", "B", "A"}}});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200);
    // The reply repeats the list as sent, second A included; the duplicate is dropped only in what
    // a later read returns, where A and B keep their order.
    EXPECT_EQ(bodyOf(*saved), json({{"code", "FAV"}, {"imageIds", {"A", "B", "A"}}}));

    const auto read = server.get("/favorites?code=FAV");
    ASSERT_TRUE(read);
    EXPECT_EQ(bodyOf(*read), json({{"code", "FAV"}, {"imageIds", {"A", "B"}}}));

    // C alone must come back: a post replaces the earlier list and does not add to it.
    ASSERT_EQ(post("/favorites", json{{"code", "FAV"}, {"imageIds", {"C"}}})->status, 200);
    EXPECT_EQ(bodyOf(*server.get("/favorites?code=FAV")).at("imageIds"), json({"C"}));

    // An empty list is a valid payload and is the way to clear a code's favourites; the read after
    // it answers an empty array, not an error.
    const auto cleared = post("/favorites", json{{"code", "FAV"}, {"imageIds", json::array()}});
    ASSERT_TRUE(cleared);
    EXPECT_EQ(bodyOf(*cleared), json({{"code", "FAV"}, {"imageIds", json::array()}}));
    EXPECT_EQ(bodyOf(*server.get("/favorites?code=FAV")), json({{"code", "FAV"}, {"imageIds", json::array()}}));
}

TEST_F(GuestRoutesTest, AFailedFavouritesReplacementKeepsTheOldListAndSaysSo) {
    ASSERT_EQ(post("/favorites", json{{"code", "FAV"}, {"imageIds", {"A", "B"}}})->status, 200);
    // The trigger lets C through and refuses BAD, so the replacement fails although part of the
    // new list is acceptable. Reading A and B afterwards shows that the change is undone as a
    // whole.
    query("CREATE TRIGGER refuse_bad BEFORE INSERT ON favorites WHEN NEW.image_id = 'BAD' "
          "BEGIN SELECT RAISE(ABORT, 'favourite refused'); END;");
    LogCapture log;
    const auto reply = post("/favorites", json{{"code", "FAV"}, {"imageIds", {"C", "BAD"}}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(errorOf(*reply), "Failed to save favorites");
    EXPECT_TRUE(log.waitFor("ERROR DATABASE setFavorites"));
    EXPECT_EQ(bodyOf(*server.get("/favorites?code=FAV")).at("imageIds"), json({"A", "B"}));
}

TEST_F(GuestRoutesTest, UnusableFavouritesAreRefused) {
    // In order: no body, an array where an object is needed, no imageIds, an empty code beside a
    // legal empty list, a null among the ids, and a string in place of the list.
    for (const std::optional<std::string>& body :
         {std::optional<std::string>(), std::optional<std::string>("[]"), std::optional<std::string>(R"({"code":"F"})"),
          std::optional<std::string>(R"({"code":"","imageIds":[]})"),
          std::optional<std::string>(R"({"code":"F","imageIds":["A",null]})"),
          std::optional<std::string>(R"({"code":"F","imageIds":"A"})")}) {
        SCOPED_TRACE(body.value_or("<none>"));
        const auto reply = post("/favorites", body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(errorOf(*reply), "Invalid favorites payload");
    }
    EXPECT_EQ(query("SELECT COUNT(*) FROM favorites"), "0");
}

}  // namespace
}  // namespace mevo::testing
