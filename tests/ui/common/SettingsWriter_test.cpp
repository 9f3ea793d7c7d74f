/*
 * Checks that settings batches saved through the writer reach the file in order, and that the
 * outcome comes back to the view that asked. save takes the view, a name for the log, the batch
 * and optional callbacks for success and failure; the callbacks run while events are processed,
 * and not once the view is gone. flush writes what is still queued, even when the pool can run no
 * more jobs. The fixture's file writer can be told to fail, so both outcomes are tested in a
 * temporary home.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <atomic>

#include "platform/AtomicFile.h"
#include "support/FailingSettingsFile.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/SettingsWriter.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

using nlohmann::json;

class SettingsWriterTest : public ::testing::Test {
protected:
    SettingsWriterTest() {
        std::filesystem::create_directories(home.paths().configFolder());
        // The settings write through settingsFile, which is how setFailing reaches them.
        settings = AppSettings::open(home.paths(), systemClock(), nullptr, settingsFile.writer());
        // Built here and not as a plain member, because the settings it needs exist only from the
        // line above.
        writerOwned = std::make_unique<SettingsWriter>(settings, tasks);
    }
    // Reads the file itself, so a value changed only in memory is not taken for a saved one;
    // value() throws if there is no file to read.
    json storedFile() { return json::parse(readFile(home.paths().settingsFile()).value()); }

    testing::TestApplication app;
    testing::TempHome home;
    testing::FailingSettingsFile settingsFile;
    std::shared_ptr<AppSettings> settings;
    BackgroundTask tasks{2};
    std::unique_ptr<SettingsWriter> writerOwned;
    SettingsWriter& writer() { return *writerOwned; }
};

// A check box as a pane builds it: shown at once, written off the UI thread, put back on failure.
struct LockBox {
    QCheckBox box;
    QLabel error;
    bool saved = false;

    // The callbacks hold this and the writer by reference, so a LockBox must stay where it was
    // built and the writer must outlive it.
    explicit LockBox(SettingsWriter& writer) {
        QObject::connect(&box, &QCheckBox::toggled, &box, [this, &writer](bool checked) {
            saved = false;
            writer.save(&box, "the kiosk settings lock", AppSettings::Batch().setKioskSettingsLocked(checked),
                        [this] { saved = true; },
                        [this, checked](const QString& text) {
                            // Without the blocker, putting the box back would emit toggled and
                            // start another save, which could fail in turn and flip the box again.
                            const QSignalBlocker quiet(box);
                            // The box has just two states, so the opposite of the failed value is
                            // the one it had before.
                            box.setChecked(!checked);
                            error.setText(text);
                        });
        });
    }
};

TEST_F(SettingsWriterTest, AFailedWriteShowsTheStoredValueAgainWithTheErrorAndOneErrorLine) {
    LockBox lock(writer());
    testing::LogCapture log;
    settingsFile.setFailing(true);
    lock.box.setChecked(true);
    EXPECT_TRUE(lock.box.isChecked());  // at once, before the write
    ASSERT_TRUE(testing::processEventsUntil([&] { return !lock.error.text().isEmpty(); }));
    EXPECT_FALSE(lock.box.isChecked());
    EXPECT_EQ(lock.error.text(), "The settings file could not be written.");
    EXPECT_FALSE(lock.saved);
    EXPECT_FALSE(settings->kioskSettingsLocked());
    // Counts all error lines first, then the expected one, so a second line in other words would
    // fail the test too.
    EXPECT_EQ(log.count("ERROR "), 1) << log.text();
    EXPECT_EQ(log.count("ERROR SETTINGS could not save the kiosk settings lock"), 1) << log.text();

    // The same box must work again after a failure: the next toggle saves and leaves no error.
    settingsFile.setFailing(false);
    lock.error.clear();
    lock.box.setChecked(true);
    ASSERT_TRUE(testing::processEventsUntil([&] { return lock.saved; }));
    EXPECT_TRUE(settings->kioskSettingsLocked());
    EXPECT_TRUE(lock.error.text().isEmpty());
}

TEST_F(SettingsWriterTest, QuickWritesOfOneKeyLandInTheOrderTheyWereMade) {
    QObject view;
    int saved = 0;
    // The pool has two workers, so writes run side by side could finish out of order and leave an
    // older scope as the last one.
    for (const auto scope : {ImageSearchScope::all, ImageSearchScope::todayOnly, ImageSearchScope::todayThenAll}) {
        writer().save(&view, "the search scope", AppSettings::Batch().setImageSearchScope(scope), [&] { ++saved; });
    }
    ASSERT_TRUE(testing::processEventsUntil([&] { return saved == 3; }));
    EXPECT_EQ(settings->imageSearchScope(), ImageSearchScope::todayThenAll);
    EXPECT_EQ(storedFile()["imageSearchScope"], "todayThenAll");
}

TEST_F(SettingsWriterTest, AWriteWhoseViewHasGoneIsStillWritten) {
    auto view = std::make_unique<QObject>();
    bool called = false;
    writer().save(view.get(), "the search scope", AppSettings::Batch().setImageSearchScope(ImageSearchScope::all),
                [&] { called = true; }, [&](const QString&) { called = true; });
    // The view goes before any event is processed, so neither callback can have run yet.
    view.reset();
    tasks.drain();
    writer().flush();
    // Gives a callback that was posted in spite of the missing view the chance to run before
    // called is checked.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(storedFile()["imageSearchScope"], "all");
    EXPECT_FALSE(called);
}

TEST_F(SettingsWriterTest, WritesQueuedAtQuitAreWrittenNotDropped) {
    // The pool is drained first, as at quit: the queued write has no job left to run it.
    tasks.drain();
    QObject view;
    writer().save(&view, "the search scope", AppSettings::Batch().setImageSearchScope(ImageSearchScope::todayOnly));
    writer().flush();
    EXPECT_EQ(settings->imageSearchScope(), ImageSearchScope::todayOnly);
}

}  // namespace
}  // namespace mevo
