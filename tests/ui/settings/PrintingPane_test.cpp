/*
 * Runs PrintingPane against a desktop core, a fake pickup service and a replaceable print system,
 * and checks loading, saving, code checks and polling. open() builds the core from JSON settings
 * and then calls reopen(), which builds a new pane over the same stored state; a test that swaps
 * printSystem or writer must do so before one of these calls. Tests act through widgets found by
 * name and read the outcome from widgets, settings, the secret store, the requests received and
 * the announcer. Loads, writes and replies finish later, so tests run the event loop until a
 * condition holds, and some hold a job, reply or printer list to fix the order.
 */
#include "ui/settings/PrintingPane.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/print/PrintSystem.h"
#include "server/ServiceSet.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "support/BlockedSecretFile.h"
#include "support/FakePickupService.h"
#include "support/LogCapture.h"
#include "support/RecordingPrintSystem.h"
#include "ui/common/Announcer.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/SettingsWriter.h"
#include "ui/support/RecordingAnnouncer.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/ToneColors.h"
#include "ui/common/ToneLine.h"
#include "ui/common/UiNotifications.h"
#include "ui/settings/StationCodeBlock.h"
#include "ui/operations/PaneFixture.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"
#include "ui/support/ShowCount.h"

namespace mevo::printing_pane_test {

namespace fs = std::filesystem;
namespace catalogue = settings_catalogue;
using namespace std::chrono_literals;
using testing::FakePickupService;
using testing::FakeReply;
using testing::processEventsUntil;

// The normal form of a code: two leading letters, then 24 characters that the mask shows as six
// groups of four.
constexpr const char* kStation = "QK0123456789ABCDEFGHJKMNPQ";
// The same code as a person might enter it, in lower case with spaces, a hyphen and an en dash.
// Saving it must store exactly kStation.
constexpr const char* kTypedStation = "qk 0123-4567\u201389ab cdef ghjk mnpq";
// kStation with its last letter replaced by O, one of the letters a station code may not contain.
constexpr const char* kWithO = "QK0123456789ABCDEFGHJKMNPO";

using testing::RecordingAnnouncer;

// A print system whose printer list cannot be read.
class BrokenPrintSystem final : public PrintSystem {
public:
    // The pane is expected to survive this throw and show its "Printer list unavailable" line.
    std::vector<std::string> printerNames() const override { throw PrintError("The print system is not running"); }
    std::optional<MediaSize> defaultMedia(const std::string&) const override { return std::nullopt; }
    int submitFile(const std::string&, const fs::path&, const std::string&, const Options&) const override {
        throw PrintError("The print system is not running");
    }
};

// A print system whose printer list waits while the test holds it.
class HeldPrintSystem final : public PrintSystem {
public:
    // The call is counted and announced before it waits, so waitForAsks() can see a call that is
    // still blocked. The wait gives up the mutex, which lets release() take it. The names are read
    // after the wait, so a held call returns the list given to release(), not the one in place
    // when it began.
    std::vector<std::string> printerNames() const override {
        std::unique_lock lock(mutex_);
        ++asked_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_; });
        return names_;
    }
    std::optional<MediaSize> defaultMedia(const std::string&) const override { return std::nullopt; }
    int submitFile(const std::string&, const fs::path&, const std::string&, const Options&) const override { return 1; }

    // Affects calls that reach the wait from now on; one that has already passed it returns
    // normally.
    void hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    // The names and the flag change under one lock, so a woken call cannot pair the released state
    // with the old list. A second call with the same names does no harm.
    void release(std::vector<std::string> names) {
        const std::lock_guard lock(mutex_);
        names_ = std::move(names);
        held_ = false;
        changed_.notify_all();
    }
    // Counts calls since construction, including the load made while the pane opens, so the first
    // refresh is ask number 2. Returns false after 10 seconds instead of hanging the test.
    bool waitForAsks(int count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return asked_ >= count; });
    }

private:
    mutable std::mutex mutex_;
    // Shared by two kinds of waiter, held calls and waitForAsks(), which is why notify_all() is
    // used rather than notify_one().
    mutable std::condition_variable changed_;
    // Mutable, like the mutex and condition, because printerNames() is const in the interface and
    // still has to count.
    mutable int asked_ = 0;
    bool held_ = false;
    std::vector<std::string> names_{"A"};
};

// Reads the raw bytes, so two results can be compared to show that a file was not rewritten. A
// file that does not exist reads as an empty string, so "still absent" also compares equal.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pane over a running core with the pickup service faked on loopback (accepting kStation
// and "LOC-42") and the machine's printers recorded.
class PrintingPaneTest : public ::testing::Test {
protected:
    // Takes the settings by value because it adds the fake service's address, replacing one a test
    // may have passed. This keeps the requests on loopback.
    void open(nlohmann::json settings = nlohmann::json::object()) {
        settings["remotePrintBaseURL"] = pickup.baseUrl();
        desktop = std::make_unique<testing::DesktopFixture>(settings);
        reopen();
    }
    // Keeps the desktop and what it has stored, so a test can see how a new pane presents saved
    // state. The old pane is destroyed before its replacement is built.
    void reopen() {
        pane.reset();
        auto context = PaneContext::from(desktop->context());
        context.services.printSystem = printSystem;
        // Without a catalogue the package picker has nothing to offer but "Not set", which the
        // defaults test relies on.
        context.services.catalog = nullptr;
        context.dialogs = &script;
        if (writer) context.settingsWriter = writer;
        pane = std::make_unique<PrintingPane>(context, announcer);
        pane->resize(760, 1100);
        pane->show();
        // The pane's own load and the printer list finish separately. Waiting for both keeps a
        // test from reading half-filled lists or clicking a Refresh button that is still disabled.
        ASSERT_TRUE(processEventsUntil([&] { return pane->isLoaded() && refreshEnabled(); }));
    }
    // Drops the pane while the fixture's members are still alive. Objects local to a test body are
    // already gone by now, so a test that lends the pane one of its own must reset the pane
    // itself.
    void TearDown() override { pane.reset(); }

    template <typename T>
    T* find(const char* name) const {
        return pane->findChild<T*>(name);
    }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(name); }
    QCheckBox* check(const char* name) const { return find<QCheckBox>(name); }
    // Both printer pickers have a button of this name and this reads just one of them; the refresh
    // test looks at both.
    bool refreshEnabled() const { return find<QPushButton>("refreshPrintersButton")->isEnabled(); }
    AppSettings& settings() const { return *desktop->context().services->settings; }
    // The raw value under a key, empty when the key is absent. This tells a removed key from one
    // stored as an empty string, which the typed getters need not show.
    std::optional<nlohmann::json> stored(const char* key) const { return settings().value(key); }
    // Reads the code from the secret store itself, so tests can check it apart from the settings
    // file.
    std::optional<std::string> secret() const {
        return settings().secrets().keychainLoad(kRemotePrintStationCodeAccount);
    }
    bool savedShown() const { return find<QWidget>("SavedLabel")->isVisible(); }
    // Saves and waits for its one write (the code's own write, when it changes, comes first).
    void saveAndWait() {
        // Taken before the click, so the wait cannot be satisfied by an earlier write. Both
        // conditions are needed: when the code changes, its own write moves the revision before
        // the rest of the Save is done, and only the label marks the end.
        const auto before = settings().revision();
        find<QWidget>("SavedLabel")->hide();  // an earlier Save's label may still show
        // "Saved" is up for a moment only: its showing is counted, so a busy machine cannot hide it.
        const testing::ShowCount saved(find<QWidget>("SavedLabel"));
        find<QPushButton>("saveButton")->click();
        ASSERT_TRUE(processEventsUntil([&] { return settings().revision() != before && saved.count() > 0; }));
    }
    // Replaces the code in one edit, as a paste does (key events carry ASCII only).
    void type(const QString& code) {
        auto* input = field("codeInput");
        input->selectAll();
        if (code.isEmpty()) {
            QTest::keyClick(input, Qt::Key_Backspace);
        } else {
            input->insert(code);
        }
    }
    // Gives an empty string while the line is hidden within the block, so a test cannot match text
    // left over in a hidden line.
    QString codeStatus() const {
        auto* line = find<ToneLine>("codeStatus");
        return inBlock("codeStatus") ? line->text() : QString();
    }
    QStringList comboItems(QComboBox* combo) const {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    // The search starts at the receipt picker because the order sheet has a printer picker of its
    // own.
    QComboBox* receiptCombo() const {
        return find<QWidget>("receiptPrinterPicker")->findChild<QComboBox*>("printerCombo");
    }
    // Whether each part of the answer area is shown, also while polling (and the block) is off.
    bool shows(const char* name) const { return !find<QWidget>(name)->isHidden(); }
    // Shown within the code block, whether or not polling shows the block.
    bool inBlock(const char* name) const { return find<QWidget>(name)->isVisibleTo(find<QWidget>("StationCodeBlock")); }
    // Looks at the row that holds the text, and at its own hidden flag, so the answer does not
    // depend on whether the code block around it is shown.
    bool checking() const { return !find<QWidget>("checkingText")->parentWidget()->isHidden(); }
    std::string failure() const { return find<ToneLine>("checkFailure")->text().toStdString(); }
    // Joins the three labels with bars so that one comparison covers the title, the account and
    // the location, captions included.
    std::string summary() const {
        return (find<QLabel>("summaryTitle")->text() + "|" + find<QLabel>("summaryAccount")->text() + "|" +
                find<QLabel>("summaryLocation")->text())
            .toStdString();
    }

    // Members are destroyed in reverse order: the pane goes first, then the desktop, and the fake
    // service and the log outlast both.
    testing::LogCapture log;
    FakePickupService pickup{kStation};
    std::shared_ptr<PrintSystem> printSystem = std::make_shared<testing::RecordingPrintSystem>(
        std::vector<std::string>{"A", "B"});
    std::shared_ptr<RecordingAnnouncer> announcer = std::make_shared<RecordingAnnouncer>();
    std::unique_ptr<testing::DesktopFixture> desktop;
    testing::ScriptedDialogPresenter script;
    // The pane's writer when set, else the desktop's.
    SettingsWriter* writer = nullptr;
    std::unique_ptr<PrintingPane> pane;
};

TEST_F(PrintingPaneTest, AFreshStoreOpensWithTheDefaults) {
    open();
    EXPECT_FALSE(check("pollingToggle")->isChecked());
    // The field is hidden while polling is off but is already filled, so its text can be checked
    // without switching polling on.
    EXPECT_FALSE(field("pollIntervalField")->isVisible());
    EXPECT_EQ(field("pollIntervalField")->text(), "30");
    EXPECT_TRUE(find<QRadioButton>("mediaOutputRadio")->isChecked());
    EXPECT_EQ(field("holdSecondsField")->text(), "10");
    EXPECT_TRUE(check("sheetCustomerToggle")->isChecked());
    EXPECT_TRUE(check("orderDetailsCustomerToggle")->isChecked());
    auto* path = find<ElidedLabel>("fulfillmentPath");
    EXPECT_EQ(path->text(), "Not set (will use Jobs/Pending)");
    EXPECT_EQ(path->palette().color(QPalette::WindowText), toneColor(TextTone::orange, pane->palette()));
    EXPECT_EQ(comboItems(receiptCombo()), (QStringList{"System Default", "A", "B"}));
    EXPECT_EQ(receiptCombo()->currentText(), "System Default");

    // The package picker and its warning matter once the order sheet is on. With no package
    // chosen, the warning must appear at once, before a Save.
    check("orderSheetToggle")->setChecked(true);
    EXPECT_EQ(comboItems(find<QComboBox>("mediaPackagePicker")), QStringList{"Not set"});
    EXPECT_TRUE(find<ToneLine>("mediaWarning")->isVisible());
    EXPECT_EQ(find<ToneLine>("mediaWarning")->text(), "Pick the package whose media the sheet prints on.");

    // Swapped before reopen(), which hands the print system to the new pane.
    printSystem = std::make_shared<BrokenPrintSystem>();
    reopen();
    EXPECT_EQ(comboItems(receiptCombo()), QStringList{"System Default"});
    // isVisible() is true only when the parents are shown too, so the receipt options are switched
    // on before the message is checked.
    check("receiptToggle")->setChecked(true);
    auto* unavailable = find<QWidget>("receiptPrinterPicker")->findChild<QLabel*>("printersUnavailable");
    EXPECT_TRUE(unavailable->isVisible());
    EXPECT_EQ(unavailable->text(), "Printer list unavailable \u2014 see the log.");
}

TEST_F(PrintingPaneTest, NumbersAreSavedByTheirRulesAndARefusedOneStoresNothing) {
    // Both values differ from the defaults of 30 and 10, so a refused Save that fell back to the
    // defaults would be noticed.
    open({{"remotePrintPollInterval", 77}, {"orderSheetHoldSeconds", 7}});
    const char* intervalLine = "Poll interval must be 10-3600 seconds";
    const char* waitLine = "Wait must be 0-600 seconds";
    // Each row edits one field and leaves the other at its starting value. A plus sign is
    // accepted, so "+45" stores 45, but a leading space, an empty field and a number too large for
    // 64 bits are refused. The lower limits differ: 5 is too small for the interval, while 0 is a
    // valid wait.
    const struct {
        const char* field;
        const char* typed;
        const char* line;  // null: accepted
        std::int64_t interval;
        std::int64_t wait;
    } cases[] = {
        {"pollIntervalField", "45", nullptr, 45, 7},       {"pollIntervalField", "+45", nullptr, 45, 7},
        {"pollIntervalField", "5", intervalLine, 77, 7},   {"pollIntervalField", "-3", intervalLine, 77, 7},
        {"pollIntervalField", "", intervalLine, 77, 7},    {"pollIntervalField", "abc", intervalLine, 77, 7},
        {"pollIntervalField", " 45", intervalLine, 77, 7}, {"pollIntervalField", "99999999999999999999", intervalLine, 77, 7},
        {"holdSecondsField", "0", nullptr, 77, 0},         {"holdSecondsField", "12", nullptr, 77, 12},
        {"holdSecondsField", "-4", waitLine, 77, 7},       {"holdSecondsField", "", waitLine, 77, 7},
    };
    for (const auto& c : cases) {
        // An accepted row leaves 45 or 12 behind, so each round restores the stored values and
        // then both fields, as the pane is not reopened. The setters return an error, so false
        // means success.
        ASSERT_FALSE(settings().setRemotePrintPollInterval(77));
        ASSERT_FALSE(settings().setOrderSheetHoldSeconds(7));
        field("pollIntervalField")->setText("77");
        field("holdSecondsField")->setText("7");
        field(c.field)->setText(c.typed);
        // Read after the resets above, which may move the revision themselves.
        const auto revision = settings().revision();
        if (!c.line) {
            saveAndWait();
        } else {
            // The refusal is answered at the click, before any write could start.
            find<QPushButton>("saveButton")->click();
            EXPECT_EQ(settings().revision(), revision) << c.typed;
            EXPECT_FALSE(savedShown()) << c.typed;
            EXPECT_TRUE(field(c.field)->property("refused").toBool()) << c.typed;
            // The refusal label is named after its field, for example "pollIntervalFieldRefusal".
            EXPECT_EQ(pane->findChild<QLabel*>(QString(c.field) + "Refusal")->text(), c.line);
            EXPECT_EQ(find<QLabel>("saveError")->text(), QString("Not saved: %1").arg(c.line));
        }
        EXPECT_EQ(settings().remotePrintPollInterval(), c.interval) << c.typed;
        EXPECT_EQ(settings().orderSheetHoldSeconds(), c.wait) << c.typed;
    }
}

TEST_F(PrintingPaneTest, OneSaveIsOneWriteAndOneNotice) {
    open();
    QSignalSpy notices(desktop->context().notifications, &UiNotifications::kioskFeatureFlagsChanged);
    const auto before = settings().revision();
    check("receiptToggle")->setChecked(true);
    const testing::ShowCount saved(find<QWidget>("SavedLabel"));
    find<QPushButton>("saveButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return saved.count() > 0; }));
    // The revision moves by exactly one although the Save covers all of the pane's values, so they
    // go to the store as a single batch and listeners are told once.
    EXPECT_EQ(settings().revision(), before + 1);
    EXPECT_EQ(notices.count(), 1);
    EXPECT_TRUE(settings().receiptPrinterEnabled());
    EXPECT_EQ(settings().orderSheetOutput(), "media");
    // The label must also go away by itself, with no further action in the pane.
    ASSERT_TRUE(processEventsUntil([&] { return !savedShown(); }, 5000));
}

TEST_F(PrintingPaneTest, ValuesTheListsDoNotHoldAreKept) {
    // None of these values matches a choice in the pane: the printers are A and B, there is no
    // package list, and "sheet" is neither "media" nor "cups". Saving without touching them must
    // write them back unchanged.
    open({{"receiptPrinterName", "Gone"}, {"orderSheetPackagePlu", "1203"}, {"orderSheetOutput", "sheet"}});
    // No entry is selected, rather than "System Default", since falling back to that would replace
    // the stored name on the next Save.
    EXPECT_EQ(receiptCombo()->currentIndex(), -1);
    check("orderSheetToggle")->setChecked(true);
    EXPECT_TRUE(find<QComboBox>("mediaPackagePicker")->isVisible());  // any text but "cups" prints on media
    EXPECT_FALSE(find<ToneLine>("mediaWarning")->isVisible());
    saveAndWait();
    EXPECT_EQ(settings().receiptPrinterName(), "Gone");
    EXPECT_EQ(settings().orderSheetPackagePlu(), "1203");
    EXPECT_EQ(settings().orderSheetOutput(), "sheet");

    find<QRadioButton>("cupsOutputRadio")->click();
    EXPECT_FALSE(find<QComboBox>("mediaPackagePicker")->isVisible());
    EXPECT_TRUE(find<QWidget>("sheetPrinterPicker")->isVisible());
    // Going to the printer output and back is an explicit choice, so this Save writes "media" in
    // place of "sheet". The package number survives having its picker hidden.
    find<QRadioButton>("mediaOutputRadio")->click();
    saveAndWait();
    EXPECT_EQ(settings().orderSheetPackagePlu(), "1203");
    EXPECT_EQ(settings().orderSheetOutput(), "media");
}

TEST_F(PrintingPaneTest, AStationCodeGoesToTheSecretStoreAndShowsMasked) {
    // Polling starts switched on so that the code block is shown, and an older location code is
    // stored so that its replacement can be seen.
    open({{"remotePrintEnabled", true}, {"remotePrintLocationCode", "OLD"}});
    type(kTypedStation);
    EXPECT_EQ(codeStatus(), "Print station code \u2014 saved securely and hidden after saving");
    check("pollingToggle")->setChecked(false);  // no check after this Save
    saveAndWait();
    // The mask replaces the field after the secret has been written, so its appearance is waited
    // for.
    ASSERT_TRUE(processEventsUntil([&] { return inBlock("savedStationMask"); }));
    EXPECT_EQ(secret(), kStation);
    // The old location code's key is removed altogether here, unlike below, where clearing the
    // code leaves an empty string.
    EXPECT_FALSE(stored("remotePrintLocationCode"));
    // The first two letters and the last group stay readable, and the five groups between them
    // become bullets.
    EXPECT_EQ(find<QLabel>("savedStationMask")->text(),
              "QK-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-"
              "\u2022\u2022\u2022\u2022-MNPQ");
    // The last four characters are separated by spaces so that a screen reader spells them out
    // instead of reading a word.
    EXPECT_EQ(find<QLabel>("savedStationMask")->accessibleName(), "Station code ending M N P Q");
    EXPECT_TRUE(inBlock("changeCodeButton"));

    // "Change…" then "Keep Current": the mask again, nothing stored.
    find<QPushButton>("changeCodeButton")->click();
    EXPECT_TRUE(inBlock("codeInput"));
    find<QPushButton>("keepCurrentButton")->click();
    EXPECT_TRUE(inBlock("savedStationMask"));

    // "Change…", then Save with the field empty removes the code and what it signed in as.
    ASSERT_FALSE(settings().write(AppSettings::Batch().setRemotePrintSignedIn("Acme", "Pier")));
    find<QPushButton>("changeCodeButton")->click();
    saveAndWait();
    ASSERT_TRUE(processEventsUntil([&] { return !secret(); }));
    ASSERT_TRUE(processEventsUntil([&] { return !inBlock("keepCurrentButton"); }));
    EXPECT_TRUE(inBlock("codeInput"));
    // The key is present with an empty value, so the comparison is with JSON "" and not with a
    // missing value.
    EXPECT_TRUE(stored("remotePrintLocationCode") == nlohmann::json(""));
    EXPECT_FALSE(stored("remotePrintSignedInAccount"));
    EXPECT_FALSE(stored("remotePrintSignedInName"));
    EXPECT_FALSE(find<QPushButton>("checkCodeButton")->isEnabled());
    // The digits are part of kStation, so a single hit would mean that the code had reached the
    // log.
    EXPECT_EQ(log.count("0123456789"), 0) << log.text();
}

// The code is stored and then the rest of the Save is refused: the old code's account and
// name are gone with the old code all the same.
TEST_F(PrintingPaneTest, ANewCodeNeverKeepsTheOldCodesAccountWhenTheRestOfSaveIsRefused) {
    open({{"remotePrintEnabled", true},
          {"remotePrintSignedInAccount", "Acme"},
          {"remotePrintSignedInName", "Pier"}});
    // Ends in the same four characters as the new code, so the two look alike when masked and must
    // be told apart by the full secret.
    ASSERT_TRUE(settings().secrets().keychainSave(kRemotePrintStationCodeAccount, "QK1111111111111111111111MNPQ"));
    // Collects the writer's jobs until runAll(), which lets the test step between the two writes
    // of one Save.
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    SettingsWriter heldWriter(desktop->context().services->settings, heldTasks);
    // Has to be set before reopen(), since a pane gets its writer when it is built.
    writer = &heldWriter;
    reopen();
    type(kStation);
    check("pollingToggle")->setChecked(false);
    find<QPushButton>("saveButton")->click();
    ASSERT_EQ(held.jobs.size(), 1u) << "the code's write";
    held.runAll();
    // The second job is queued after the first one's result has come back through the event loop,
    // so the list is empty for a while after runAll().
    ASSERT_TRUE(processEventsUntil([&] { return !held.jobs.empty(); })) << "then the rest of the Save";
    ASSERT_EQ(secret(), std::optional<std::string>(kStation));
    // Switched on between the writes: the new code is already stored, and just the remaining
    // settings are refused.
    desktop->settingsFile().setFailing(true);
    held.runAll();
    ASSERT_TRUE(processEventsUntil([&] { return find<QLabel>("saveError")->isVisible(); }));
    EXPECT_FALSE(savedShown());
    EXPECT_EQ(secret(), std::optional<std::string>(kStation));
    // These were cleared along with the code in the first write. Had that been left to the second,
    // the new code would now appear under the old account.
    EXPECT_FALSE(stored("remotePrintSignedInAccount"));
    EXPECT_FALSE(stored("remotePrintSignedInName"));
    desktop->settingsFile().setFailing(false);
    pane.reset();  // before the writer it was built with
    writer = nullptr;
}

TEST_F(PrintingPaneTest, ExcludedLettersBlockSaveUntilTheCodeIsRetyped) {
    open({{"remotePrintEnabled", true}});
    type(kWithO);
    auto* status = find<ToneLine>("codeStatus");
    EXPECT_EQ(status->textLabel()->palette().color(QPalette::WindowText), toneColor(TextTone::orange, pane->palette()));
    // Both files are compared byte for byte later, which would reveal even a write that stored the
    // same settings in a different form.
    const auto settingsBefore = fileText(desktop->core().paths().settingsFile());
    const auto secretsBefore = fileText(SecretStore::fileFor(desktop->core().paths()));
    QSignalSpy notices(desktop->context().notifications, &UiNotifications::kioskFeatureFlagsChanged);
    find<QPushButton>("saveButton")->click();
    // The same line turns from orange, a warning while typing, to red, once a Save has been
    // refused because of it.
    EXPECT_EQ(status->textLabel()->palette().color(QPalette::WindowText), toneColor(TextTone::red, pane->palette()));
    EXPECT_TRUE(codeStatus().startsWith("This looks like a station code but contains I, L, O or U"));
    EXPECT_FALSE(find<QLabel>("saveError")->isVisible());  // shown under the field
    // Gives a write that was wrongly started time to reach the files before they are compared.
    QTest::qWait(100);
    EXPECT_EQ(fileText(desktop->core().paths().settingsFile()), settingsBefore);
    EXPECT_EQ(fileText(SecretStore::fileFor(desktop->core().paths())), secretsBefore);
    EXPECT_EQ(notices.count(), 0);
    EXPECT_FALSE(savedShown());
    // Removes the final O. What remains has no excluded letter but is too short for a station
    // code, so it is taken as a location code and the warning goes.
    QTest::keyClick(field("codeInput"), Qt::Key_Backspace);
    EXPECT_EQ(status->textLabel()->palette().color(QPalette::WindowText),
              toneColor(TextTone::secondary, pane->palette()));  // a location code now

    // With polling off the block is hidden: the refusal shows beside Save.
    type(kWithO);
    // The unfinished code still blocks Save although its field is now hidden, so the reason has to
    // appear somewhere the user can see it.
    check("pollingToggle")->setChecked(false);
    find<QPushButton>("saveButton")->click();
    EXPECT_TRUE(find<QLabel>("saveError")->isVisible());
    EXPECT_TRUE(find<QLabel>("saveError")->text().startsWith("This looks like a station code"));
    EXPECT_EQ(fileText(desktop->core().paths().settingsFile()), settingsBefore);
}

TEST_F(PrintingPaneTest, ARefusedSecretStoresNothing) {
    open({{"remotePrintEnabled", true}});
    // Makes storing the secret fail. The code is written before the other settings, so this
    // failure must end the Save with the settings file untouched.
    testing::blockSecretFile(desktop->core().paths());
    const auto settingsBefore = fileText(desktop->core().paths().settingsFile());
    type(kStation);
    find<QPushButton>("saveButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return codeStatus().startsWith("The station code could not be stored"); }));
    EXPECT_EQ(codeStatus(), "The station code could not be stored securely. Nothing was saved.");
    EXPECT_FALSE(savedShown());
    EXPECT_EQ(fileText(desktop->core().paths().settingsFile()), settingsBefore);
}

TEST_F(PrintingPaneTest, ARefusedSettingsWriteStoresNoneOfTheKeys) {
    open();
    desktop->settingsFile().setFailing(true);
    check("receiptToggle")->setChecked(true);
    field("holdSecondsField")->setText("3");
    find<QPushButton>("saveButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return find<QLabel>("saveError")->isVisible(); }));
    // The message carries the file's own error text, so the user sees the cause and not just that
    // saving failed.
    EXPECT_TRUE(find<QLabel>("saveError")->text().contains(QString::fromStdString(desktop->settingsFile().error())));
    EXPECT_FALSE(savedShown());
    // Two keys were edited and neither may be stored: the hold time still reads as its default of
    // 10, not 3.
    EXPECT_FALSE(settings().receiptPrinterEnabled());
    EXPECT_EQ(settings().orderSheetHoldSeconds(), 10);
    EXPECT_TRUE(check("receiptToggle")->isChecked());  // the edits stay
    desktop->settingsFile().setFailing(false);
}

// Adds nothing to the fixture; it gives the code-check tests a suite name of their own, by which
// they can be selected.
class PrintingCheckCodeTest : public PrintingPaneTest {};

TEST_F(PrintingCheckCodeTest, EachAnswerShowsAndIsAnnounced) {
    open({{"remotePrintEnabled", true}});
    const struct {
        const char* what;
        // Runs just before the check and queues one reply. The first row queues none, so the fake
        // answers by itself and accepts kStation.
        std::function<void()> script;
        QString shown;
        QString announced;
    } cases[] = {
        {"signed in", [] {}, "Signed in|Account or vendor: Harbour Studio|Station: Pier 3",
         "Signed in as Harbour Studio, Pier 3"},
        {"403", [&] { pickup.answerNext("authenticate/", FakeReply::text(403, "no")); },
         "The print server did not recognise this code. Check it was typed correctly and has not been replaced or "
         "revoked.",
         "The print server did not recognise this code"},
        {"500", [&] { pickup.answerNext("authenticate/", FakeReply::text(500, "down")); },
         "The print server answered with an error (HTTP 500). Try again shortly.",
         "The print server answered with an error"},
        {"another message",
         [&] {
             pickup.answerNext("authenticate/",
                               FakeReply::text(200, "<authentication><message>Expired</message></authentication>",
                                               "application/xml"));
         },
         "The print server sent an answer Kiosk Mevo did not understand.",
         "The print server sent an unexpected answer"},
    };
    for (const auto& c : cases) {
        c.script();
        type(kStation);
        find<QPushButton>("checkCodeButton")->click();
        // Checked before events run again: the button is disabled within the click itself, which
        // rules out a second check while one is under way.
        EXPECT_FALSE(find<QPushButton>("checkCodeButton")->isEnabled()) << c.what;
        ASSERT_TRUE(processEventsUntil([&] { return !checking(); })) << c.what;
        // Success and failure appear in different widgets, so the visible one is read and compared
        // with the single expected text.
        const std::string shown = shows("signedInSummary") ? summary() : failure();
        EXPECT_EQ(shown, c.shown.toStdString()) << c.what;
        ASSERT_FALSE(announcer->said.isEmpty());
        // The list of announcements grows over the cases, so the last entry belongs to this one.
        // Failures are announced in a shorter form than the text shown.
        EXPECT_EQ(announcer->said.last(), c.announced) << c.what;
    }

    // A location code signs in as "Account" / "Location"; an empty name shows "—".
    pickup.answerNext("authenticate/",
                      FakeReply::text(200,
                                      "<authentication><message>valid account</message><accountname>Acme"
                                      "</accountname><locationname></locationname></authentication>",
                                      "application/xml"));
    // The queued reply says "valid account" in lower case where other tests use "Valid Account",
    // so the match must ignore case.
    type("LOC-42");
    find<QPushButton>("checkCodeButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return !checking(); }));
    EXPECT_EQ(summary(), "Signed in|Account: Acme|Location: \u2014");

    pickup.server().stop();  // a closed port
    type(kStation);
    find<QPushButton>("checkCodeButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return !checking(); }, 70000));
    // rfind() with position 0 tests for a prefix. The rest of the message is the connection error,
    // whose wording can vary by system.
    EXPECT_EQ(failure().rfind("Could not reach the print server: ", 0), 0u) << failure();
    EXPECT_EQ(announcer->said.last(), "Could not reach the print server");
    EXPECT_EQ(log.count("0123456789"), 0) << log.text();
}

TEST_F(PrintingCheckCodeTest, OnlyTheSavedCodesAnswerIsRemembered) {
    open();
    // Stores the code directly, without the pane, so that no check has run yet; reopen() then
    // loads it as the saved code. Unlike the plain setters, this call returns true on success.
    ASSERT_TRUE(settings().setRemotePrintCode(kStation, AppSettings::kRemotePrintLocationCodeKey,
                                              kRemotePrintStationCodeAccount));
    reopen();
    find<QPushButton>("checkCodeButton")->click();
    // Waits on the settings and not on the label, because the account is remembered by a write
    // that may end after the answer is shown.
    ASSERT_TRUE(processEventsUntil([&] { return settings().remotePrintSignedInAccount() == "Harbour Studio"; }));
    EXPECT_EQ(settings().remotePrintSignedInName(), "Pier 3");
    reopen();
    // A new pane shows the remembered account without asking the server, and "(last checked)"
    // marks it as an earlier answer.
    EXPECT_EQ(summary(), "Signed in (last checked)|Account or vendor: Harbour Studio|Station: Pier 3");

    // A typed code that differs from the saved one is shown, not remembered.
    find<QPushButton>("changeCodeButton")->click();
    type("LOC-42");
    pickup.answerNext("authenticate/", FakeReply::text(200,
                                                       "<authentication><message>Valid Account</message>"
                                                       "<accountname>Typed</accountname><locationname>Here"
                                                       "</locationname></authentication>",
                                                       "application/xml"));
    find<QPushButton>("checkCodeButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return !checking(); }));
    EXPECT_EQ(summary(), "Signed in|Account: Typed|Location: Here");
    // Allows a mistaken write of the typed code's account to land before the stored one is
    // checked.
    QTest::qWait(100);
    EXPECT_EQ(settings().remotePrintSignedInAccount(), "Harbour Studio");
}

TEST_F(PrintingCheckCodeTest, ALateAnswerForAnOlderCodeChangesNothing) {
    open({{"remotePrintEnabled", true}, {"remotePrintLocationCode", "LOC-OLD"}});
    auto held = std::make_shared<testing::ReplyGate>();
    auto late = FakeReply::text(200,
                                "<authentication><message>Valid Account</message><accountname>Late</accountname>"
                                "<locationname>Old</locationname></authentication>",
                                "application/xml");
    // The fake keeps this reply back until the gate opens, so the first check stays unanswered
    // while a second one runs and finishes.
    late.heldUntil = held;
    pickup.answerNext("authenticate/", late);
    find<QPushButton>("checkCodeButton")->click();  // the saved code: its answer would be remembered
    // The first request must have arrived before Save sends its own; otherwise the held reply
    // could go to the wrong check.
    ASSERT_TRUE(processEventsUntil([&] { return pickup.posts("authenticate/").size() == 1; }));
    // Save stores a station code and checks it while the first answer is held.
    type(kStation);
    saveAndWait();
    // With polling on, Save checks the new code by itself. Its answer is stored and shown while
    // the older one is still held.
    ASSERT_TRUE(processEventsUntil([&] { return settings().remotePrintSignedInAccount() == "Harbour Studio"; }));
    ASSERT_TRUE(processEventsUntil([&] { return shows("signedInSummary"); }));
    held->release();
    ASSERT_TRUE(processEventsUntil([&] { return pickup.posts("authenticate/").size() == 2; }));
    // The late reply needs time to arrive and be ignored. If it were applied, the summary and the
    // stored account would change to "Late" and "Old".
    QTest::qWait(500);
    EXPECT_EQ(summary(), "Signed in|Account or vendor: Harbour Studio|Station: Pier 3");
    EXPECT_EQ(settings().remotePrintSignedInAccount(), "Harbour Studio");
    EXPECT_EQ(settings().remotePrintSignedInName(), "Pier 3");
}

TEST_F(PrintingCheckCodeTest, SaveChecksTheSavedCodeOnlyWithPollingOn) {
    open({{"remotePrintLocationCode", "LOC-42"}});
    saveAndWait();  // polling off
    QTest::qWait(200);
    // The list is empty after a completed Save and a pause, so the saved code was not checked
    // while polling was off.
    EXPECT_TRUE(pickup.posts("authenticate/").empty());
    check("pollingToggle")->setChecked(true);
    saveAndWait();
    ASSERT_TRUE(processEventsUntil([&] { return pickup.posts("authenticate/").size() == 1; }));
    EXPECT_EQ(pickup.posts("authenticate/")[0].at("locationcode"), "LOC-42");
    ASSERT_TRUE(processEventsUntil([&] { return !checking(); }));
    QTest::qWait(200);
    // Counted again after a pause, to show that one Save leads to one check and not to a repeat.
    EXPECT_EQ(pickup.posts("authenticate/").size(), 1u);
}

TEST_F(PrintingPaneTest, SwitchingPollingOnStartsTheLoopWithoutARestart) {
    open({{"remotePrintLocationCode", kStation}});
    // An empty list of polls proves something only once the server is running, as it could not
    // have polled before.
    ASSERT_TRUE(processEventsUntil([&] { return desktop->model().state().isRunning; }));
    EXPECT_TRUE(pickup.posts("getnextjob/").empty());
    check("pollingToggle")->setChecked(true);
    saveAndWait();
    ASSERT_TRUE(processEventsUntil([&] { return !pickup.posts("getnextjob/").empty(); }));
    EXPECT_TRUE(log.waitFor("REMOTE PRINT service started"));

    // Off again: the loop stops at its next wake; the server stopped by staff never polls.
    desktop->context().actions->stopServer();
    ASSERT_TRUE(processEventsUntil([&] { return !desktop->model().state().isRunning; }));
    // Counted once the server has stopped, so a poll made on the way down is part of the baseline.
    const auto polls = pickup.posts("getnextjob/").size();
    saveAndWait();  // polling still on
    QTest::qWait(500);
    EXPECT_EQ(pickup.posts("getnextjob/").size(), polls);
}

TEST_F(PrintingPaneTest, RefreshWaitsWhileAPrinterListLoads) {
    auto held = std::make_shared<HeldPrintSystem>();
    printSystem = held;
    // Opened before hold(), because open() waits for the printer list and would time out on a held
    // one.
    open();
    held->hold();
    // Releases on every way out, including the early return of a failed ASSERT. Otherwise the call
    // blocked in printerNames() would wait forever. On the normal path this is a harmless second
    // release.
    struct Release {
        HeldPrintSystem& system;
        ~Release() { system.release({"A", "C"}); }
    } releaseAtEnd{*held};
    const auto buttons = pane->findChildren<QPushButton*>("refreshPrintersButton");
    ASSERT_EQ(buttons.size(), 2);
    buttons[0]->click();
    // Ask 1 was the load on opening and ask 2 is this refresh, now known to be blocked inside the
    // print system.
    ASSERT_TRUE(held->waitForAsks(2));
    QCoreApplication::processEvents();
    // One click disables the buttons of both pickers, since they share the list that is loading.
    for (auto* button : buttons) EXPECT_FALSE(button->isEnabled()) << "while the list loads";

    held->release({"A", "C"});
    ASSERT_TRUE(processEventsUntil([&] { return buttons[0]->isEnabled() && buttons[1]->isEnabled(); }));
    // "C" was not in the list when the refresh began, so seeing it shows that the combo was
    // refilled from the released result.
    EXPECT_EQ(comboItems(receiptCombo()), (QStringList{"System Default", "A", "C"}));
}

TEST_F(PrintingPaneTest, SwitchedOffAgainTheLoopWakesWithoutPolling) {
    // 10 seconds is the shortest interval the pane accepts, which keeps the wait for the next wake
    // short.
    open({{"remotePrintLocationCode", kStation}, {"remotePrintPollInterval", 10}});
    ASSERT_TRUE(processEventsUntil([&] { return desktop->model().state().isRunning; }));
    const auto service = desktop->context().services->remotePrint;
    ASSERT_TRUE(service);
    check("pollingToggle")->setChecked(true);
    saveAndWait();
    ASSERT_TRUE(processEventsUntil([&] { return !pickup.posts("getnextjob/").empty(); }));
    // Asleep until its next wake.
    ASSERT_TRUE(processEventsUntil([&] { return service->nextPollAt().has_value(); }));

    check("pollingToggle")->setChecked(false);
    saveAndWait();
    const auto polls = pickup.posts("getnextjob/").size();
    // The wake time the loop is now sleeping towards, kept so that a later one can be recognised.
    const auto wake = service->nextPollAt();
    // The loop wakes after its 10 s and, finding polling off, sleeps again without a request.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto next = service->nextPollAt();
        // The time may be empty while the loop is awake, so a new value that differs from the old
        // one is needed: it shows that the loop woke and went back to sleep.
        return next && next != wake;
    }, 60000));
    // The count matches the one taken after polling was saved as off, so the wake in between sent
    // no request.
    EXPECT_EQ(pickup.posts("getnextjob/").size(), polls);
}

}  // namespace mevo::printing_pane_test
