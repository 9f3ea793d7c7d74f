/*
 * Covers the favorites list kept per code and the running total of free prints. A list is replaced
 * inside one transaction, so the tests break it at an insert and at the commit and expect the
 * previous list back each time. Free prints are added as rows and summed per code.
 */
#include <gtest/gtest.h>

#include "services/database/DatabaseFixture.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using testing::LogCapture;

class DatabaseFavoritesTest : public testing::DatabaseFixture {
protected:
    void SetUp() override { db = open(); }
    std::unique_ptr<DatabaseService> db;
};

TEST_F(DatabaseFavoritesTest, FavoritesAreReplacedAsAWholeAndStoredOncePerImage) {
    using List = std::vector<std::string>;
    // The repeated a.jpg is stored once, at its first position.
    EXPECT_TRUE(db->setFavorites("C1", {"a.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(db->favorites("C1"), (List{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(db->setFavorites("C2", {"z.jpg"}));

    EXPECT_TRUE(db->setFavorites("C1", {"c.jpg"}));
    EXPECT_EQ(db->favorites("C1"), (List{"c.jpg"}));
    // An empty list clears the favorites of C1 and must leave those of C2 alone.
    EXPECT_TRUE(db->setFavorites("C1", {}));
    EXPECT_TRUE(db->favorites("C1").empty());
    EXPECT_EQ(db->favorites("C2"), (List{"z.jpg"}));
    EXPECT_TRUE(db->favorites("' OR 1=1 --").empty());
}

TEST_F(DatabaseFavoritesTest, AFailedReplacementKeepsTheOldListAndIsReported) {
    using List = std::vector<std::string>;
    ASSERT_TRUE(db->setFavorites("C1", {"a.jpg", "b.jpg"}));
    query("CREATE TRIGGER no_bad BEFORE INSERT ON favorites WHEN NEW.image_id = 'bad.jpg' "
          "BEGIN SELECT RAISE(ABORT, 'image refused'); END;");
    LogCapture log;
    // The refused image stands in the middle: c.jpg has already been inserted when it fails, so
    // keeping the old list requires undoing that insert and the removal of a.jpg and b.jpg.
    EXPECT_FALSE(db->setFavorites("C1", {"c.jpg", "bad.jpg", "d.jpg"}));
    EXPECT_NE(log.text().find("ERROR DATABASE setFavorites: image refused"), std::string::npos) << log.text();
    EXPECT_EQ(db->favorites("C1"), (List{"a.jpg", "b.jpg"}));

    // Nothing stays open: the next replacement lands.
    EXPECT_TRUE(db->setFavorites("C1", {"c.jpg"}));
    EXPECT_EQ(db->favorites("C1"), (List{"c.jpg"}));
}

TEST_F(DatabaseFavoritesTest, AFailedCommitKeepsTheOldList) {
    using List = std::vector<std::string>;
    ASSERT_TRUE(db->setFavorites("C1", {"a.jpg"}));
    // No parent row 7 exists, but the deferred key is checked only at COMMIT. The whole
    // replacement has therefore run when the error appears.
    query("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
          "CREATE TABLE audit (parent_id INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);"
          "CREATE TRIGGER audit_favorites AFTER INSERT ON favorites WHEN NEW.image_id = 'late.jpg' "
          "BEGIN INSERT INTO audit VALUES (7); END;");
    LogCapture log;
    EXPECT_FALSE(db->setFavorites("C1", {"late.jpg"}));
    EXPECT_NE(log.text().find("ERROR DATABASE setFavorites: FOREIGN KEY constraint failed"), std::string::npos)
        << log.text();
    EXPECT_EQ(db->favorites("C1"), (List{"a.jpg"}));
}

TEST_F(DatabaseFavoritesTest, FreePrintsAddUpPerCode) {
    EXPECT_EQ(db->freePrintCount("C1"), 0);
    EXPECT_EQ(db->recordFreePrints("C1", "K1", 1), 1);
    // The total is per code across kiosks: 1 from K1 plus 2 from Unknown gives 3.
    EXPECT_EQ(db->recordFreePrints("C1", "Unknown", 2), 3);
    EXPECT_EQ(db->recordFreePrints("C2", "K1", 1), 1);
    EXPECT_EQ(db->freePrintCount("C1"), 3);
    EXPECT_EQ(query("SELECT code, kiosk_id, count FROM free_prints ORDER BY id;"), "C1|K1|1\nC1|Unknown|2\nC2|K1|1");

    query("CREATE TRIGGER no_more BEFORE INSERT ON free_prints BEGIN SELECT RAISE(ABORT, 'cap'); END;");
    // The rejected 5 is not added, so the answer is 3 and not 8.
    EXPECT_EQ(db->recordFreePrints("C1", "K1", 5), 3);  // the total as stored
}

}  // namespace
}  // namespace mevo
