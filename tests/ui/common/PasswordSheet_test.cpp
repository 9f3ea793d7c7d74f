/*
 * Checks how wrong passwords build up a wait, how that wait is carried from one run to the next,
 * and how the password sheet obeys it. PasswordLocks hands out the attempts of a lock by name;
 * wrong and right entries change their count and wait, and with settings attached both are stored
 * once the writer is flushed. The sheet borrows one lock's attempts and asks a function for the
 * stored hash, so closing it loses no wait. Manual clocks let the tests step to the exact
 * millisecond a wait ends.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/Crypto.h"
#include "state/AppSettings.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/PasswordAttempts.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/PasswordSheet.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

TEST(PasswordAttemptsTest, EachWrongEntryDoublesTheWaitUpToThirtySecondsAndARightOneStartsOver) {
    auto clock = std::make_shared<testing::ManualSteadyClock>();
    PasswordAttempts attempts(clock);
    EXPECT_EQ(attempts.remainingWait(), 0ms);
    // Doubling would make the sixth wait 32 seconds; it is held at 30 and stays there.
    const std::vector<std::chrono::milliseconds> waits{1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s};
    for (const auto expected : waits) {
        attempts.wrongEntry();
        EXPECT_EQ(attempts.remainingWait(), expected);
        // Stops one millisecond short first, so the wait is seen to end neither early nor late.
        clock->advance(expected - 1ms);
        EXPECT_EQ(attempts.remainingWait(), 1ms);
        clock->advance(1ms);
        EXPECT_EQ(attempts.remainingWait(), 0ms);
    }
    // With the eight entries above this makes 108 in a row; doubling one second that often would
    // not fit in 64 bits.
    for (int i = 0; i < 100; ++i) attempts.wrongEntry();
    EXPECT_EQ(attempts.remainingWait(), 30s) << "no overflow however many tries";
    attempts.rightEntry();
    EXPECT_EQ(attempts.remainingWait(), 0ms);
    attempts.wrongEntry();
    EXPECT_EQ(attempts.remainingWait(), 1s);
}

TEST(PasswordAttemptsTest, EachLockCountsOnItsOwnAndKeepsItsCount) {
    auto clock = std::make_shared<testing::ManualSteadyClock>();
    PasswordLocks locks(clock);
    // The lock is looked up by name on each call, and both entries must land on the same count:
    // two wrong ones give two seconds.
    locks.attempts("operatingMode").wrongEntry();
    locks.attempts("operatingMode").wrongEntry();
    EXPECT_EQ(locks.attempts("operatingMode").remainingWait(), 2s);
    EXPECT_EQ(locks.attempts("settings").remainingWait(), 0ms);
}

// One run of the program: its settings, its writer and its locks, over a home that outlives it.
struct LockRun {
    // Each run gets a new steady clock, so only the wall clock, shared between runs, can tell how
    // much of a stored wait has passed.
    LockRun(const testing::TempHome& home, std::shared_ptr<testing::ManualClock> wall)
        : settings(AppSettings::open(home.paths(), wall)),
          writer(settings, tasks),
          steady(std::make_shared<testing::ManualSteadyClock>()),
          locks(steady, {.settings = settings, .writer = &writer, .wallClock = wall}) {}

    // The order of the members matters: the writer takes the settings and tasks, and the locks
    // take the writer and steady clock, so each is built after what it uses and destroyed before
    // it.
    BackgroundTask tasks;
    std::shared_ptr<AppSettings> settings;
    SettingsWriter writer;
    std::shared_ptr<testing::ManualSteadyClock> steady;
    PasswordLocks locks;
};

TEST(PasswordAttemptsTest, TheCountAndTheWaitOutliveARelaunch) {
    testing::TempHome home;
    auto wall = std::make_shared<testing::ManualClock>();
    {
        LockRun first(home, wall);
        for (int i = 0; i < 3; ++i) first.locks.attempts("operatingMode").wrongEntry();
        first.locks.attempts("settings").wrongEntry();
        first.locks.attempts("settings").rightEntry();
        EXPECT_EQ(first.locks.attempts("operatingMode").remainingWait(), 4s);
        // Flushed before the run ends, so the next run finds the count and the wait in the
        // settings file.
        first.writer.flush();
    }
    // Three wrong entries gave four seconds; 1.5 of them pass between the runs, which leaves 2.5.
    wall->advance(1500ms);
    {
        LockRun second(home, wall);
        auto& mode = second.locks.attempts("operatingMode");
        EXPECT_EQ(mode.remainingWait(), 2500ms) << "the wait goes on where it stood";
        EXPECT_EQ(mode.wrongEntries(), 3);
        EXPECT_EQ(second.locks.attempts("settings").remainingWait(), 0ms);
        // The fourth wrong entry in all: 1, 2, 4, then 8 seconds. A count begun anew would give
        // one second.
        mode.wrongEntry();
        EXPECT_EQ(mode.remainingWait(), 8s) << "the count goes on too";
        second.writer.flush();
    }
    // A wall clock set back a day never makes the wait longer than the longest one.
    wall->advance(-std::chrono::hours(24));
    {
        LockRun third(home, wall);
        // The stored wait ended eight seconds after the old time, so it now seems a day and eight
        // seconds away and is cut to the longest wait.
        EXPECT_EQ(third.locks.attempts("operatingMode").remainingWait(), PasswordAttempts::kLongestWait);
        // A right entry has to reach the file too, or the fourth run would find the old count
        // again.
        third.locks.attempts("operatingMode").rightEntry();
        third.writer.flush();
    }
    LockRun fourth(home, wall);
    EXPECT_EQ(fourth.locks.attempts("operatingMode").remainingWait(), 0ms);
    EXPECT_EQ(fourth.locks.attempts("operatingMode").wrongEntries(), 0);
}

TEST(PasswordAttemptsTest, MalformedStoredWaitsStartAfresh) {
    testing::TempHome home;
    auto wall = std::make_shared<testing::ManualClock>();
    {
        auto settings = AppSettings::open(home.paths(), wall);
        // Three kinds of bad entry: text in place of an object, a negative count and a fractional
        // count. Each must read as no wrong entries and no wait.
        ASSERT_FALSE(settings->set("passwordWaits", {{"a", "x"}, {"b", {{"wrongEntries", -2}, {"waitUntil", 0}}},
                                                     {"c", {{"wrongEntries", 1.5}, {"waitUntil", 0}}}}));
    }
    LockRun run(home, wall);
    for (const char* lock : {"a", "b", "c"}) {
        EXPECT_EQ(run.locks.attempts(lock).wrongEntries(), 0) << lock;
        EXPECT_EQ(run.locks.attempts(lock).remainingWait(), 0ms) << lock;
    }
}

class PasswordSheetTest : public ::testing::Test {
protected:
    PasswordSheetTest() {
        parent.resize(600, 400);
        parent.show();
    }

    // The sheet keeps a reference to the lock's attempts and calls back into the fixture for the
    // hash, so it must go before the fixture does. Since the hash comes from a function, a test
    // sets stored before it opens the sheet.
    std::unique_ptr<PasswordSheet> open() {
        auto sheet = std::make_unique<PasswordSheet>(
            PasswordSheet::Texts{"Enter Mode Password", "A password is required to switch back to Setup mode."},
            [this] { return stored; }, locks.attempts("operatingMode"), &parent);
        sheet->open();
        return sheet;
    }
    static QLineEdit* entry(PasswordSheet& sheet) { return sheet.findChild<QLineEdit*>("passwordEntry"); }
    static QPushButton* unlock(PasswordSheet& sheet) { return sheet.findChild<QPushButton*>("passwordUnlock"); }
    static QLabel* error(PasswordSheet& sheet) { return sheet.findChild<QLabel*>("passwordError"); }
    // Sends key presses, so the text is added to what the field already holds, and an empty text
    // sends nothing.
    static void type(PasswordSheet& sheet, const QString& text) { QTest::keyClicks(entry(sheet), text); }

    testing::TestApplication app;
    // Declared before locks, which is built from it. These locks get no settings, so their waits
    // live in memory only.
    std::shared_ptr<testing::ManualSteadyClock> clock = std::make_shared<testing::ManualSteadyClock>();
    PasswordLocks locks{clock};
    QWidget parent;
    std::string stored = sha256Hex("pw");
};

TEST_F(PasswordSheetTest, TheRightPasswordAcceptsAndAWrongOneEmptiesTheFieldAndSaysSo) {
    auto sheet = open();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(unlock(*sheet)->isEnabled()) << "nothing typed";
    EXPECT_TRUE(error(*sheet)->isHidden());

    type(*sheet, "px");
    EXPECT_TRUE(unlock(*sheet)->isEnabled());
    QTest::mouseClick(unlock(*sheet), Qt::LeftButton);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(entry(*sheet)->text(), "");
    EXPECT_FALSE(error(*sheet)->isHidden());
    EXPECT_EQ(error(*sheet)->text(), "Incorrect password");

    // The wrong entry cost one second; until it has passed, the right password would not be taken
    // either.
    clock->advance(1s);
    type(*sheet, "pw");
    QTest::keyClick(entry(*sheet), Qt::Key_Return);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(PasswordSheetTest, UnlockAndReturnWaitAfterAWrongEntryAndTheWaitOutlivesTheSheet) {
    auto sheet = open();
    type(*sheet, "nope");
    QTest::keyClick(entry(*sheet), Qt::Key_Return);

    // The wrong entry emptied the field, so it now holds just "pw".
    type(*sheet, "pw");
    EXPECT_FALSE(unlock(*sheet)->isEnabled()) << "the first wait is one second";
    QTest::keyClick(entry(*sheet), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible()) << "Return waits too";
    EXPECT_EQ(entry(*sheet)->text(), "pw") << "an entry made while waiting is not spent";

    // One millisecond of the first wait is left. The extra key changes the text to "pwx", and a
    // changed text must not turn the button on.
    clock->advance(999ms);
    type(*sheet, "x");
    EXPECT_FALSE(unlock(*sheet)->isEnabled());
    sheet->reject();

    // A new sheet of the same lock still waits; the second wrong entry waits two seconds.
    sheet = open();
    type(*sheet, "pw");
    EXPECT_FALSE(unlock(*sheet)->isEnabled());
    clock->advance(1ms);
    // No key is pressed after the clock moves, so the button has to come on while events are
    // processed, without any input.
    EXPECT_TRUE(testing::processEventsUntil([&] { return unlock(*sheet)->isEnabled(); }, 5000))
        << "the wait ends by itself";
    // setText replaces the "pw" still in the field, where typing would add to it.
    entry(*sheet)->setText("wrong");
    QTest::keyClick(entry(*sheet), Qt::Key_Return);
    clock->advance(1999ms);
    type(*sheet, "pw");
    EXPECT_FALSE(unlock(*sheet)->isEnabled());
    clock->advance(1ms);
    // Types nothing; the field keeps its "pw", and the button again comes on without a key press.
    type(*sheet, "");
    EXPECT_TRUE(testing::processEventsUntil([&] { return unlock(*sheet)->isEnabled(); }, 5000));
    entry(*sheet)->setText("pw");
    QTest::mouseClick(unlock(*sheet), Qt::LeftButton);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    // The sheet reports the right entry to the shared lock, which clears the wait for later sheets
    // as well.
    EXPECT_EQ(locks.attempts("operatingMode").remainingWait(), std::chrono::milliseconds(0));
}

// The stored hash is compared with case counting, so an upper-case copy of the right hash fails,
// and an empty one does not let "pw" in.
TEST_F(PasswordSheetTest, StoredHashesThatNeverMatch) {
    std::string upper = sha256Hex("pw");
    // Takes unsigned char because std::toupper is undefined for negative values other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const auto& hash : {upper, std::string()}) {
        SCOPED_TRACE(hash);
        stored = hash;
        // Clears the wait left by the round before; otherwise Return would be ignored and no error
        // would appear.
        locks.attempts("operatingMode").rightEntry();
        auto sheet = open();
        type(*sheet, "pw");
        QTest::keyClick(entry(*sheet), Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_FALSE(error(*sheet)->isHidden());
    }
}

// The right password is in the field, yet Escape must still end in Rejected.
TEST_F(PasswordSheetTest, EscapeCancels) {
    auto sheet = open();
    type(*sheet, "pw");
    QTest::keyClick(entry(*sheet), Qt::Key_Escape);
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_FALSE(sheet->isVisible());
}

}  // namespace
}  // namespace mevo
