/*
 * Drives the schedule editor widget with real clicks and date changes, then checks both what it
 * shows and what the theme service has stored. Entries go straight into the service before the
 * editor opens, and the model's refresh carries them into the rows. After that, clicks pass
 * through the model back to the service, so each step has to wait until the model is idle and
 * queued events are delivered. Widgets are looked up by object name among those currently shown,
 * because replaced rows linger for a while.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <chrono>

#include "models/themebuilder/ThemeDrafts.h"
#include "support/ScopedTimeZone.h"
#include "ui/themebuilder/ThemeBuilderFixture.h"
#include "ui/themebuilder/ThemeScheduleEditor.h"

namespace mevo {
namespace schedule_editor_test {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::processEventsUntil;

// 2026-12-01 and 2027-01-31, 09:30 UTC.
using std::chrono::sys_days, std::chrono::year;
// Built from UTC days, so the instants don't depend on the machine's time zone; only the dates
// shown for them do.
const Clock::TimePoint kDecemberFirst = Clock::TimePoint(sys_days(year{2026} / 12 / 1)) + 9h + 30min;
const Clock::TimePoint kJanuaryLast = Clock::TimePoint(sys_days(year{2027} / 1 / 31)) + 9h + 30min;

// The application's default locale for one test.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(previous_); }

private:
    // Initialised before the constructor body runs, so it copies the default that setDefault is
    // about to replace.
    QLocale previous_;
};

// Entry ids are UUIDs in the index.
const std::string kIdA = "0A000000-0000-4000-8000-000000000001";
const std::string kIdB = "0B000000-0000-4000-8000-000000000002";
const std::string kIdS = "05000000-0000-4000-8000-000000000003";
const std::string kIdT = "07000000-0000-4000-8000-000000000004";
const std::string kIdBad = "0BAD0000-0000-4000-8000-000000000005";

class ThemeScheduleEditorTest : public ::testing::Test, protected testing::ThemeBuilderFixture {
protected:
    // Two themes, so that one test can switch away from the selected one; both start without
    // schedule entries.
    void SetUp() override {
        service->createTheme("Winter", std::optional<std::string>("Winter"), themebuilder::defaultTheme());
        service->createTheme("Summer", std::optional<std::string>("Summer"), themebuilder::defaultTheme());
    }

    // The editor is built before the refresh, so its rows come from the model's publication and
    // not from its constructor. Entries a test wants to see must be stored before this call.
    void open() {
        editor = std::make_unique<ThemeScheduleEditor>(*model);
        editor->resize(700, 400);
        editor->show();
        finish(model->refresh());  // selects Winter
        settle();
    }
    // Until the model has published and the rebuilt rows are shown (a layout shows them queued).
    void settle() {
        // A fatal assertion leaves only this helper: after a timeout the failure is recorded, but
        // the calling test goes on.
        ASSERT_TRUE(processEventsUntil([&] { return !model->isWorking(); }));
        QCoreApplication::processEvents();
    }
    void press(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
    }

    // Goes through the service and not the editor, so an already loaded model isn't asked to
    // reload.
    ThemeScheduleEntry entry(const std::string& id, const std::string& theme, Clock::TimePoint start,
                             Clock::TimePoint end, bool yearly) {
        ThemeScheduleEntry made{id, theme, start, end, yearly};
        service->addScheduleEntry(made);
        return made;
    }

    // The shown widgets of that name, in order: rows replaced are hidden until deleted.
    template <typename T>
    QList<T*> shown(const char* name) {
        QList<T*> found;
        for (auto* widget : editor->findChildren<T*>(name)) {
            if (widget->isVisibleTo(editor.get())) found << widget;
        }
        return found;
    }
    template <typename T>
    T* find(const char* name) {
        // value(0) gives a null pointer for an empty list, which is how tests check that a widget
        // is gone.
        return shown<T>(name).value(0);
    }
    QList<QWidget*> rows() { return shown<QWidget>("scheduleRow"); }
    QStringList ranges() {
        QStringList texts;
        for (auto* label : shown<QLabel>("scheduleRange")) texts << label->text();
        return texts;
    }
    // The index counts the shown buttons of that name, not the rows: a row in edit mode shows no
    // edit button, so those after it move up by one.
    QToolButton* rowButton(int row, const char* name) { return shown<QToolButton>(name).value(row); }
    std::vector<ThemeScheduleEntry> stored(const std::string& theme) { return service->scheduleEntries(theme); }

    std::unique_ptr<ThemeScheduleEditor> editor;
};

TEST_F(ThemeScheduleEditorTest, WithoutASelectionTheEmptyTextShowsAndAddIsOff) {
    // Doesn't use open(): without a refresh nothing is selected, although the service already
    // holds two themes.
    editor = std::make_unique<ThemeScheduleEditor>(*model);
    editor->show();
    settle();
    auto* empty = find<QLabel>("scheduleEmptyText");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text().toStdString(),
              "No scheduled date ranges. Add one below to auto-activate this theme on a recurring or one-off basis.");
    EXPECT_FALSE(find<QPushButton>("addScheduleButton")->isEnabled());
}

TEST_F(ThemeScheduleEditorTest, AddStoresTheRangeAndTheRowProposesAWeekAgain) {
    open();
    auto* add = find<QPushButton>("addScheduleButton");
    ASSERT_TRUE(add->isEnabled());
    EXPECT_EQ(find<QDateEdit>("newStartPicker")->date(), QDate::currentDate());
    EXPECT_EQ(find<QDateEdit>("newEndPicker")->date(), QDate::currentDate().addDays(7));
    find<QCheckBox>("newRecurringBox")->setChecked(false);
    find<QDateEdit>("newEndPicker")->setDate(QDate::currentDate().addDays(3));

    const auto before = std::chrono::system_clock::now();
    press(add);
    const auto added = stored("Winter");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].themeName, "Winter");
    // The text form of a UUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(added[0].id.size(), 36u);
    EXPECT_FALSE(added[0].recurringYearly);
    // The picked day keeps the proposal's time of day.
    EXPECT_EQ(added[0].endDate - added[0].startDate, std::chrono::hours(72));
    // The start was proposed before the click, so it can't be later than the moment noted just
    // ahead of it, give or take the second of slack.
    EXPECT_LE(added[0].startDate, before + 1s);
    const json written = indexJson()["schedule"][0];
    for (const char* key : {"id", "themeName", "startDate", "endDate", "recurringYearly"}) {
        EXPECT_TRUE(written.contains(key)) << key;
    }

    // The add puts back the defaults that were changed above: 3 days become 7 again and the
    // cleared box is ticked.
    EXPECT_EQ(find<QDateEdit>("newEndPicker")->date(), QDate::currentDate().addDays(7));
    EXPECT_TRUE(find<QCheckBox>("newRecurringBox")->isChecked());
    EXPECT_EQ(rows().size(), 1);

    // Nothing holds the button while an add runs: twice is two entries.
    held.hold();
    // Plain clicks, because press() would wait for work that is being held. The second click
    // arrives while the first add is pending, and 1 + 2 entries are stored.
    add->click();
    add->click();
    held.releaseAll();
    settle();
    EXPECT_EQ(stored("Winter").size(), 3u);
}

TEST_F(ThemeScheduleEditorTest, RangesReadAsMonthAndDayWithTheYearOnlyForOneTimeEntries) {
    testing::ScopedTimeZone zone("UTC");
    // Month names and the order of day and month follow the default locale, so it's set before the
    // rows are built.
    const ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    entry(kIdA, "Winter", kDecemberFirst, kJanuaryLast, true);
    // An hour later is still Dec 1 in UTC, so both ranges have the same dates and differ in text
    // only through the yearly flag.
    entry(kIdB, "Winter", kDecemberFirst + 1h, kJanuaryLast, false);
    open();
    EXPECT_EQ(ranges(), (QStringList{QString::fromUtf8("Dec 1  \u2192  Jan 31"),
                                     QString::fromUtf8("Dec 1, 2026  \u2192  Jan 31, 2027")}));
    const auto recurrence = shown<QLabel>("scheduleRecurrence");
    ASSERT_EQ(recurrence.size(), 2);
    EXPECT_EQ(recurrence[0]->text(), "Every year");
    EXPECT_EQ(recurrence[1]->text(), "One-time");
}

TEST_F(ThemeScheduleEditorTest, TheButtonsCompareWholeInstants) {
    // Written by hand: the store refuses such an entry.
    json index = indexJson();
    // The end is 09:29:59 and the start 09:30:00 on the same UTC day. Comparing dates alone would
    // find them equal and leave Save enabled.
    const ThemeScheduleEntry backwards{kIdBad, "Winter", kDecemberFirst, kDecemberFirst - 1s, false};
    index["schedule"] = json::array({backwards.toJson()});
    writeText(service->indexFile(), index.dump());
    // The file was changed behind the service, which has to read it again before the model asks
    // for entries.
    service->reloadIndex();
    open();
    press(rowButton(0, "editScheduleButton"));
    ASSERT_NE(find<QWidget>("scheduleEditRow"), nullptr);
    EXPECT_FALSE(find<QPushButton>("saveEditButton")->isEnabled());
    // Any time on Dec 2 is later than the start on Dec 1, so the range becomes valid.
    find<QDateEdit>("editEndPicker")->setDate(QDate(2026, 12, 2));
    EXPECT_TRUE(find<QPushButton>("saveEditButton")->isEnabled());

    // The add row's equal dates share the proposal's time of day: equal instants.
    find<QDateEdit>("newEndPicker")->setDate(find<QDateEdit>("newStartPicker")->date());
    EXPECT_TRUE(find<QPushButton>("addScheduleButton")->isEnabled());
    find<QDateEdit>("newEndPicker")->setDate(find<QDateEdit>("newStartPicker")->date().addDays(-1));
    EXPECT_FALSE(find<QPushButton>("addScheduleButton")->isEnabled());
}

TEST_F(ThemeScheduleEditorTest, OneEntryAtATimeIsEditedAndSavingLeavesEditMode) {
    entry(kIdA, "Winter", kDecemberFirst, kJanuaryLast, true);
    entry(kIdB, "Winter", kDecemberFirst + 24h, kJanuaryLast, false);
    open();
    press(rowButton(0, "editScheduleButton"));
    press(rowButton(0, "editScheduleButton"));  // the second entry's: the first row is in edit mode
    ASSERT_EQ(shown<QWidget>("scheduleEditRow").size(), 1);
    auto* editRow = find<QWidget>("scheduleEditRow");
    EXPECT_EQ(editRow->property("entryId").toString().toStdString(), kIdB);
    EXPECT_FALSE(find<QCheckBox>("editRecurringBox")->isChecked());
    // The picker shows a local date, so the expected one is converted to local time too and the
    // check holds in any zone.
    EXPECT_EQ(find<QDateEdit>("editStartPicker")->date(),
              QDateTime::fromSecsSinceEpoch(std::chrono::system_clock::to_time_t(kDecemberFirst + 24h)).date());

    find<QCheckBox>("editRecurringBox")->setChecked(true);
    press(find<QPushButton>("saveEditButton"));
    settle();
    EXPECT_TRUE(stored("Winter")[1].recurringYearly);
    // Only the checkbox changed, so the start must come back to the exact instant, including the
    // time of day that the picker doesn't show.
    EXPECT_EQ(stored("Winter")[1].startDate, kDecemberFirst + 24h);
    EXPECT_EQ(find<QWidget>("scheduleEditRow"), nullptr);

    // An entry gone meanwhile: the failure is reported and edit mode still ends.
    press(rowButton(1, "editScheduleButton"));
    // Removed behind the model, which keeps its old list, so the edit row stays open and Save has
    // an id that no longer exists.
    service->removeScheduleEntry(kIdB);
    press(find<QPushButton>("saveEditButton"));
    settle();
    EXPECT_EQ(model->errorMessage(), "Failed to write theme data: Schedule entry not found.");
    EXPECT_EQ(find<QWidget>("scheduleEditRow"), nullptr);
    EXPECT_EQ(rows().size(), 2);  // not reloaded after a failure
}

TEST_F(ThemeScheduleEditorTest, AnotherThemeClosesEditModeAndTheTrashRemovesAtOnce) {
    entry(kIdA, "Winter", kDecemberFirst, kJanuaryLast, true);
    entry(kIdS, "Summer", kDecemberFirst, kDecemberFirst + 48h, false);
    entry(kIdT, "Summer", kDecemberFirst + 72h, kDecemberFirst + 96h, false);
    open();
    press(rowButton(0, "editScheduleButton"));
    ASSERT_NE(find<QWidget>("scheduleEditRow"), nullptr);
    // The edit row belongs to a Winter entry and must not survive into Summer's rows.
    finish(model->select("Summer"));
    settle();
    EXPECT_EQ(find<QWidget>("scheduleEditRow"), nullptr);
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[0]->property("entryId").toString().toStdString(), kIdS);

    // One click is enough: no confirmation is answered here.
    press(rowButton(0, "removeScheduleButton"));
    settle();
    ASSERT_EQ(stored("Summer").size(), 1u);
    EXPECT_EQ(stored("Summer")[0].id, kIdT);
    EXPECT_EQ(rows().size(), 1);
}

}  // namespace schedule_editor_test
}  // namespace mevo
