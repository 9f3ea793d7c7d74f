/*
 * Runs the SQLite wrapper against a real database file in a temporary folder. The fixture opens
 * that file and creates one table before each test, so no rows carry over. A value travels by
 * preparing a statement, binding its parameters, stepping it and reading the columns of the
 * current row. Failures come back as values: exec returns the message, while prepare and lend
 * return something empty and leave the message on the connection.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using sqlite::Connection;
using sqlite::Statement;

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = Connection::open(home.path() / "test.db");
        ASSERT_FALSE(opened.error) << *opened.error;
        db = std::move(opened.connection);
        // The columns have no declared type, so SQLite converts nothing on insert: 1.0 stays a
        // real and 1 stays an integer. The column type test depends on this.
        ASSERT_FALSE(db.exec("CREATE TABLE t (a, b)"));
    }

    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its file.
    testing::TempHome home;
    Connection db;
};

TEST_F(SqliteTest, ValuesRoundTripThroughBindAndColumn) {
    // The length is given because a bare literal would end at the embedded NUL, after 18
    // characters. The count of 37 also takes in the literal's own terminator, so the value ends in
    // a NUL as well.
    const std::string awkward("it's \"quoted\"; -- \0 and past the NUL", 37);
    struct Case {
        const char* name;
        std::function<void(Statement&)> bind;
        std::function<void(const Statement&)> check;
    };
    // Parameters are numbered from 1 when binding, columns from 0 when reading.
    const Case cases[] = {
        {"text with quotes and an embedded NUL", [&](Statement& s) { s.bindText(1, awkward); },
         [&](const Statement& s) { EXPECT_EQ(s.text(0), awkward); }},
        {"empty text is not NULL", [](Statement& s) { s.bindText(1, ""); },
         [](const Statement& s) {
             EXPECT_FALSE(s.isNull(0));
             EXPECT_EQ(s.optionalText(0), std::optional<std::string>(""));
         }},
        {"absent text is NULL", [](Statement& s) { s.bindOptionalText(1, std::nullopt); },
         [](const Statement& s) {
             EXPECT_TRUE(s.isNull(0));
             EXPECT_EQ(s.optionalText(0), std::nullopt);
             // The plain getters turn NULL into an empty string or zero, so only isNull and
             // optionalText can tell it from a stored "" or 0.
             EXPECT_EQ(s.text(0), "");
             EXPECT_EQ(s.int64(0), 0);
             EXPECT_EQ(s.real(0), 0.0);
         }},
        {"integer past 32 bits", [](Statement& s) { s.bindInt64(1, (std::int64_t{1} << 32) + 1); },
         [](const Statement& s) { EXPECT_EQ(s.int64(0), (std::int64_t{1} << 32) + 1); }},
        {"most negative integer", [](Statement& s) { s.bindInt64(1, std::numeric_limits<std::int64_t>::min()); },
         [](const Statement& s) { EXPECT_EQ(s.int64(0), std::numeric_limits<std::int64_t>::min()); }},
        {"double", [](Statement& s) { s.bindDouble(1, 12.345); }, [](const Statement& s) { EXPECT_EQ(s.real(0), 12.345); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, so the select must give exactly one row and then
        // done.
        ASSERT_FALSE(db.exec("DELETE FROM t"));
        auto insert = Statement::prepare(db, "INSERT INTO t (a) VALUES (?)");
        ASSERT_TRUE(insert);
        c.bind(*insert);
        EXPECT_EQ(insert->step(), Statement::Step::done);
        auto select = Statement::prepare(db, "SELECT a FROM t");
        ASSERT_TRUE(select);
        ASSERT_EQ(select->step(), Statement::Step::row);
        c.check(*select);
        EXPECT_EQ(select->step(), Statement::Step::done);
    }
}

TEST_F(SqliteTest, ColumnTypesFollowTheStoredValue) {
    ASSERT_FALSE(db.exec("INSERT INTO t (a, b) VALUES (1, 1.0), (2.5, 'x'), (NULL, x'00')"));
    // The rowid grows with each insert here, so the rows come back in the order of the expected
    // pairs.
    auto select = Statement::prepare(db, "SELECT a, b FROM t ORDER BY rowid");
    ASSERT_TRUE(select);
    using Type = Statement::ColumnType;
    const std::pair<Type, Type> expected[] = {{Type::integer, Type::real}, {Type::real, Type::text}, {Type::null, Type::blob}};
    for (const auto& [a, b] : expected) {
        ASSERT_EQ(select->step(), Statement::Step::row);
        EXPECT_EQ(select->columnType(0), a);
        EXPECT_EQ(select->columnType(1), b);
    }
}

TEST_F(SqliteTest, FailuresCarrySqlitesMessages) {
    EXPECT_FALSE(Statement::prepare(db, "SELECT nope FROM t"));
    EXPECT_EQ(db.errorMessage(), "no such column: nope");

    EXPECT_EQ(db.exec("INSERT INTO missing VALUES (1)"), std::optional<std::string>("no such table: missing"));

    ASSERT_FALSE(db.exec("CREATE UNIQUE INDEX one_a ON t(a)"));
    // The statement is valid, so prepare succeeds. The second 1 breaks the unique index only when
    // the statement runs, so the error comes from step.
    auto insert = Statement::prepare(db, "INSERT INTO t (a) VALUES (1), (1)");
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->step(), Statement::Step::error);
    EXPECT_EQ(insert->errorMessage(), "UNIQUE constraint failed: t.a");
}

TEST_F(SqliteTest, TransactionStateFollowsBeginAndCommit) {
    EXPECT_FALSE(db.inTransaction());
    ASSERT_FALSE(db.exec("BEGIN TRANSACTION;"));
    EXPECT_TRUE(db.inTransaction());
    ASSERT_FALSE(db.exec("COMMIT;"));
    EXPECT_FALSE(db.inTransaction());
}

// A kept statement comes back reset and unbound, and a text lent out twice at once gives
// the second user a statement of its own, so neither steps over the other's rows.
TEST_F(SqliteTest, KeptStatementsAreLentOneUserAtATime) {
    ASSERT_FALSE(db.exec("INSERT INTO t VALUES (1, 'one'), (2, 'two')"));
    sqlite::StatementCache cache(db);
    // A non-NULL second parameter leaves only the comparison with a, while a NULL there matches
    // each row.
    const char* byA = "SELECT b FROM t WHERE a = ? OR ? IS NULL ORDER BY a";
    {
        auto first = cache.lend(byA);
        ASSERT_TRUE(first);
        first->bindInt64(1, 2);
        // With 2 and 0 bound, 0 is not NULL, so only the row where a is 2 matches.
        first->bindInt64(2, 0);
        ASSERT_EQ(first->step(), Statement::Step::row);
        EXPECT_EQ(first->text(0), "two");

        auto second = cache.lend(byA);  // while the first is still stepping
        ASSERT_TRUE(second);
        second->bindNull(1);
        second->bindNull(2);
        ASSERT_EQ(second->step(), Statement::Step::row);
        EXPECT_EQ(second->text(0), "one");
        ASSERT_EQ(second->step(), Statement::Step::row);
        EXPECT_EQ(second->text(0), "two");
        // The first statement's single row was already read, so done shows that the second one's
        // bindings and steps did not touch it.
        EXPECT_EQ(first->step(), Statement::Step::done);
    }
    // Handed back: no row in progress, no binding left (both parameters NULL match all).
    auto again = cache.lend(byA);
    ASSERT_TRUE(again);
    // Leftover bindings of 2 and 0 would give "two" here, and a select left standing after its
    // last row would give done.
    ASSERT_EQ(again->step(), Statement::Step::row);
    EXPECT_EQ(again->text(0), "one");

    EXPECT_FALSE(cache.lend("SELECT nonsense FROM nowhere"));
    EXPECT_NE(db.errorMessage().find("no such"), std::string::npos) << db.errorMessage();
}

TEST(SqliteOpenTest, AFileThatCannotBeOpenedReportsWhyAndLeaksNothing) {
    testing::TempHome home;
    // SQLite creates a missing database file but not a missing folder, so this open must fail.
    auto opened = Connection::open(home.path() / "no such folder" / "test.db");
    ASSERT_TRUE(opened.error);
    EXPECT_EQ(*opened.error, "unable to open database file");
}

TEST(SqliteOpenTest, WithoutAHandleEverythingAnswersEmpty) {
    // A default-made connection holds no database, so there is no SQLite message to pass on and
    // "unknown" stands in for it.
    Connection none;
    EXPECT_EQ(none.errorMessage(), "unknown");
    EXPECT_EQ(none.exec("SELECT 1"), std::optional<std::string>("unknown"));
    EXPECT_FALSE(Statement::prepare(none, "SELECT 1"));
    EXPECT_FALSE(none.inTransaction());
}

}  // namespace
}  // namespace mevo
