/*
 * Drives the credential and schedule panes as a user would, by clicking, typing and pressing keys,
 * then checks the widgets, the manager's lists and what was persisted. The fixture supplies a
 * running core, a loopback gallery server and scripted dialog answers. Test data goes into the
 * manager on the main loop and reaches the tab's model later, so tests wait for the model or a
 * widget before they look. Some tests build a tab or sheet directly to control its services, and
 * the two CredentialSheetRules tests call the sheet's plain functions without any window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QRegularExpression>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <deque>
#include <mutex>
#include <fstream>
#include <sstream>

#include "platform/MainLoop.h"
#include "services/credentials/CredentialManager.h"
#include "state/AppSettings.h"
#include "state/ConfigurationInitialState.h"
#include "state/SecretStore.h"
#include "support/BlockedSecretFile.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ToneLine.h"
#include "ui/settings/AddSeasonSheet.h"
#include "ui/settings/ConfigurationView.h"
#include "ui/settings/CredentialSchedulesTab.h"
#include "ui/settings/CredentialSetsTab.h"
#include "ui/settings/CredentialSheet.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"

namespace mevo::credential_panes_test {

using testing::processEventsUntil;

// Leaves every field but the name at its default, so no pipeline is filled in until withRk7() or a
// direct assignment does it.
CredentialSet setNamed(std::string name) {
    CredentialSet set;
    set.name = std::move(name);
    return set;
}

// Takes the set by value and returns it, so it can wrap setNamed() in one expression without
// touching the caller's copy. It fills the first pipeline's pair; tests set the rk72 and rk73
// fields themselves.
CredentialSet withRk7(CredentialSet set, std::string account, std::string location) {
    set.rk7Account = std::move(account);
    set.rk7Location = std::move(location);
    return set;
}

// The settings window over a running core whose gallery service is a loopback fake.
class CredentialPanesTest : public ::testing::Test {
protected:
    // Must stay above desktop, whose initializer asks this server for its URL. Members are built
    // in declaration order and destroyed in reverse, so the server also outlives the core that
    // talks to it.
    testing::FakeHttpServer gallery;
    testing::DesktopFixture desktop{nlohmann::json{{"galleryUploadBaseURL", gallery.url("/")}}};
    testing::ScriptedDialogPresenter dialogs;
    // Declared last so that it is destroyed first, while the presenter and the core its context
    // refers to still exist.
    std::unique_ptr<ConfigurationView> view;

    // Builds a new window on each call, from the settings as they are at that moment. A second
    // call replaces the view, so treat the returned page as valid only until then.
    QWidget* open(SettingsPane pane) {
        auto context = PaneContext::from(desktop.context());
        // Swaps in the scripted presenter before the view is built, so a pane that asks for a
        // folder gets the test's answer instead of opening a real dialog.
        context.dialogs = &dialogs;
        view = std::make_unique<ConfigurationView>(
            context, loadConfigurationInitialState(settings(), desktop.context().services->bookmarks.get()));
        view->resize(900, 800);
        view->show();
        view->selectPane(pane);
        return view->page(pane);
    }
    // The cast gives null if the page is of another type, which is why some tests assert on the
    // result before using it.
    CredentialSetsTab* setsTab() { return qobject_cast<CredentialSetsTab*>(open(SettingsPane::credentials)); }
    CredentialSchedulesTab* schedulesTab() {
        return qobject_cast<CredentialSchedulesTab*>(open(SettingsPane::schedules));
    }
    AppSettings& settings() { return *desktop.context().services->settings; }
    CredentialManager& manager() { return *desktop.context().services->credentials; }
    template <typename F>
    auto onLoop(F&& work) {
        // Callers capture locals by reference and use the result at once, so this relies on call()
        // finishing the work before it returns. The plain auto return type also means that a
        // result comes back as a copy, not as a reference into the manager.
        return desktop.context().services->mainLoop->call(std::forward<F>(work));
    }
    void store(const CredentialSet& set) {
        // Changes the manager alone. An open tab hears of it later, so follow this with caughtUp()
        // before looking at widgets.
        onLoop([&] { manager().saveSet(set); });
    }
    void store(const CredentialSchedule& schedule) {
        onLoop([&] { manager().addSchedule(schedule); });
    }
    std::vector<std::string> managerSetNames() {
        return onLoop([&] {
            std::vector<std::string> names;
            for (const auto& set : manager().currentSets()) names.push_back(set.name);
            return names;
        });
    }
    std::vector<CredentialSchedule> managerSchedules() {
        return onLoop([&] { return manager().schedules(); });
    }
    // Waits until the model has heard the manager's current lists.
    static bool caughtUp(CredentialsModel& model, std::size_t sets, std::size_t schedules) {
        // Compares counts, not contents. It suits additions and removals, but an edit that leaves
        // both counts unchanged would pass at once; such a test has to poll for the changed value.
        return processEventsUntil(
            [&] { return model.snapshot().sets.size() == sets && model.snapshot().schedules.size() == schedules; });
    }
    std::filesystem::path home() const { return desktop.context().services->settings->paths().home; }
};

// ---- Schedules ----

TEST_F(CredentialPanesTest, TheSeasonSheetAddsASchedulePickedFromTheSetsListedLast) {
    // Opened while the manager is still empty, so the sets and the schedule stored below must
    // arrive as live updates.
    auto* tab = schedulesTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->findChild<QLabel*>("noSchedules")->isVisible());
    EXPECT_EQ(tab->findChild<QLabel*>("noSchedules")->text(), "No schedules \u2014 using first credential set year-round");

    store(withRk7(setNamed("A"), "a", "ABCD1234"));
    store(withRk7(setNamed("B"), "b", "ABCD1234"));
    store(CredentialSchedule::create("A", 3, 1, 4, 30, 2, true));  // saved elsewhere: shown without reopening
    ASSERT_TRUE(caughtUp(tab->model(), 2, 1));
    EXPECT_FALSE(tab->findChild<QLabel*>("noSchedules")->isVisible());

    tab->findChild<QPushButton*>("addSeasonButton")->click();
    AddSeasonSheet* sheet = tab->sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    auto* picker = sheet->findChild<QComboBox*>("seasonSetPicker");
    // The sheet starts with the first set and the whole year, January 1 to December 31, at
    // priority 1 and recurring.
    EXPECT_EQ(picker->currentText(), "A");
    EXPECT_EQ(sheet->findChild<QComboBox*>("startMonthPicker")->currentText(), "Jan");
    EXPECT_EQ(sheet->findChild<QComboBox*>("startDayPicker")->currentText(), "1");
    EXPECT_EQ(sheet->findChild<QComboBox*>("endMonthPicker")->currentText(), "Dec");
    EXPECT_EQ(sheet->findChild<QComboBox*>("endDayPicker")->currentText(), "31");
    EXPECT_EQ(sheet->findChild<QSpinBox*>("priorityStepper")->value(), 1);
    EXPECT_TRUE(sheet->findChild<QCheckBox*>("recurringSwitch")->isChecked());
    auto* year = sheet->findChild<QSpinBox*>("yearStepper");
    // A recurring schedule has no year, so the stepper is hidden, yet it already holds the current
    // year for when recurring is switched off.
    EXPECT_FALSE(year->isVisible());
    // The expected year comes from the fixture's clock, not the system's, and is converted in
    // local time.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(desktop.clock().now().time_since_epoch());
    EXPECT_EQ(year->value(), QDateTime::fromMSecsSinceEpoch(ms.count()).date().year());

    auto* add = sheet->findChild<QPushButton*>("addButton");
    // Index 0 is the placeholder entry, so choosing it takes away the set that was preselected and
    // must disable adding.
    picker->setCurrentIndex(0);
    EXPECT_EQ(picker->currentText(), "Select...");
    EXPECT_FALSE(add->isEnabled());
    // The key goes to the sheet itself rather than the button, which checks that the keyboard path
    // obeys the same condition as the disabled button.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible()) << "Return does nothing without a set";
    picker->setCurrentIndex(picker->findText("B"));
    EXPECT_TRUE(add->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Return);
    // The tab's sheet pointer turning null is the sign that the sheet has closed; the local sheet
    // pointer must not be used after this.
    ASSERT_TRUE(processEventsUntil([&] { return tab->sheet() == nullptr; }));

    ASSERT_TRUE(caughtUp(tab->model(), 2, 2));
    // The model can know a schedule before it has been written, so pending writes are waited for
    // before the settings are read.
    manager().waitForWrites();
    const auto text = settings().value("corvanta_credentials_schedules");
    ASSERT_TRUE(text && text->is_string());
    // The setting is a JSON string whose text is itself a JSON array, hence the second parse.
    const auto stored = nlohmann::json::parse(text->get<std::string>());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.back().at("credentialSetName"), "B");
    EXPECT_FALSE(stored.back().contains("year"));
    // The test does not know the id of the schedule the sheet made, so rows are matched by name
    // prefix. Taking the last one relies on children being listed in the order they were added.
    const auto groups = tab->findChildren<QGroupBox*>(QRegularExpression("^schedule:"));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.back()->findChild<QLabel*>("scheduleSetName")->text(), "B") << "a new schedule comes last";
}

TEST_F(CredentialPanesTest, ScheduleRowsShowTheirWindowBadgesAndDeleteAtOnce) {
    struct Case {
        CredentialSchedule schedule;
        QString range;
        bool yearly;
        // Empty stands for a row that has no year badge at all.
        QString yearBadge;
        QString priority;
    };
    // The arguments after the name are start month and day, end month and day, priority, recurring
    // and an optional year. The first window runs over the turn of the year, from Nov 15 to Feb
    // 15. The last has months 0 and 13, which are outside 1 to 12 and are shown as Jan and Dec.
    const std::vector<Case> cases{
        {CredentialSchedule::create("A", 11, 15, 2, 15, 3, true), "Nov 15 \u2013 Feb 15", true, "", "P3"},
        {CredentialSchedule::create("A", 6, 1, 6, 30, 10, false, 2027), "Jun 1 \u2013 Jun 30", false, "2027", "P10"},
        {CredentialSchedule::create("A", 0, 1, 13, 31, 1, true), "Jan 1 \u2013 Dec 31", true, "", "P1"},
    };
    // The set exists: a scan prunes schedules of sets that do not.
    store(withRk7(setNamed("A"), "a", "ABCD1234"));
    for (const auto& c : cases) store(c.schedule);
    auto* tab = schedulesTab();
    ASSERT_TRUE(caughtUp(tab->model(), 1, cases.size()));
    for (const auto& c : cases) {
        // Rows are named after the schedule's id, so each case finds its own row even though all
        // three belong to the same set.
        auto* group = tab->findChild<QGroupBox*>(QString::fromStdString("schedule:" + c.schedule.id));
        ASSERT_NE(group, nullptr) << c.range.toStdString();
        EXPECT_EQ(group->findChild<QLabel*>("scheduleRange")->text(), c.range);
        EXPECT_EQ(group->findChild<QWidget*>("yearlyBadge") != nullptr, c.yearly) << c.range.toStdString();
        auto* yearBadge = group->findChild<QWidget*>("yearBadge");
        // A missing badge becomes a null QString, which compares equal to the empty text in the
        // table, so one check covers both kinds of schedule.
        EXPECT_EQ(yearBadge ? yearBadge->accessibleName() : QString(), c.yearBadge);
        EXPECT_EQ(group->findChild<QLabel*>("schedulePriority")->text(), c.priority);
    }

    auto* first = tab->findChild<QGroupBox*>(QString::fromStdString("schedule:" + cases[0].schedule.id));
    // No dialog answer is scripted: one click must be enough. The count then falls from three to
    // two, and the second case becomes the first in the manager, so the order of the rest is kept.
    first->findChild<QToolButton*>("deleteScheduleButton")->click();
    ASSERT_TRUE(caughtUp(tab->model(), 1, 2));
    EXPECT_EQ(managerSchedules().front().id, cases[1].schedule.id);
}

TEST_F(CredentialPanesTest, TheSeasonSheetsSteppersStopAtTheirBoundsAndEscapeAddsNothing) {
    store(withRk7(setNamed("A"), "a", "ABCD1234"));
    auto* tab = schedulesTab();
    ASSERT_TRUE(caughtUp(tab->model(), 1, 0));
    tab->openAddSeason();
    AddSeasonSheet* sheet = tab->sheet();
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    auto* priority = sheet->findChild<QSpinBox*>("priorityStepper");
    auto* year = sheet->findChild<QSpinBox*>("yearStepper");
    // Each value lies one step outside the range, which is 1 to 10 for priority and 2020 to 2099
    // for the year, and must be pulled back to the nearest bound. The order matters: the last row
    // leaves the year at 2099, which the checks below expect.
    const struct {
        QSpinBox* stepper;
        int typed;
        int kept;
    } bounds[] = {{priority, 0, 1}, {priority, 11, 10}, {year, 2019, 2020}, {year, 2100, 2099}};
    for (const auto& b : bounds) {
        b.stepper->setValue(b.typed);
        EXPECT_EQ(b.stepper->value(), b.kept) << b.typed;
    }
    // Switching recurring off reveals the year stepper and makes its value part of the schedule
    // the sheet would add.
    sheet->findChild<QCheckBox*>("recurringSwitch")->setChecked(false);
    EXPECT_TRUE(year->isVisible());
    EXPECT_EQ(year->text(), "Year: 2099") << "no digit grouping";
    EXPECT_EQ(sheet->schedule().year, std::optional<int>(2099));

    // The sheet holds a complete, valid schedule by now, so an empty list afterwards shows that
    // Escape discarded it.
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return tab->sheet() == nullptr; }));
    onLoop([] { return true; });  // anything the sheet posted has run
    EXPECT_TRUE(managerSchedules().empty());
}

// ---- Sets ----

TEST_F(CredentialPanesTest, GrantingTheDesktopShowsRescanAndImportsItsCredentialsFile) {
    // Starts before the tab opens so that the import line logged during the scan is captured.
    testing::LogCapture log;
    auto* tab = setsTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(caughtUp(tab->model(), 0, 0));
    EXPECT_TRUE(tab->findChild<QWidget*>("noCredentialSets")->isVisible());
    EXPECT_TRUE(tab->findChild<QWidget*>("desktopAccessRow")->isVisible());
    EXPECT_FALSE(tab->findChild<QWidget*>("rescanRow")->isVisible()) << "no Rescan before access";

    // An empty path plays the part of a cancelled folder dialog. The answer has to be in place
    // before the action that asks for it.
    dialogs.answerPath(std::nullopt);
    tab->grantAccess();
    // The condition is never true, so this keeps handling events until the limit runs out. That
    // gives an unwanted change time to show before the checks that nothing happened.
    processEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(tab->findChild<QWidget*>("desktopAccessRow")->isVisible()) << "a cancelled grant changes nothing";
    EXPECT_FALSE(settings().value("desktopFolderBookmark"));

    const auto folder = home() / "Desktop";
    std::filesystem::create_directories(folder);
    // Written before access is granted because granting starts the scan. The set's name comes from
    // the file name without its prefix and extension, so Credentials_Main_Hall.xml gives
    // Main_Hall.
    std::ofstream(folder / "Credentials_Main_Hall.xml")
        << "<credentials><rk7_account>hall</rk7_account><rk7_location>ABCD-1234</rk7_location></credentials>";
    dialogs.answerPath(folder);
    tab->findChild<QPushButton*>("grantAccessButton")->click();
    // The row appears as soon as access is granted, which can be before the import is done, so the
    // log line and the model are waited for separately below.
    ASSERT_TRUE(processEventsUntil([&] { return tab->findChild<QWidget*>("rescanRow")->isVisible(); }));
    EXPECT_FALSE(tab->findChild<QWidget*>("desktopAccessRow")->isVisible());
    EXPECT_TRUE(log.waitFor("CREDENTIALS imported set: Main_Hall"));
    ASSERT_TRUE(caughtUp(tab->model(), 1, 0));
    auto* section = tab->findChild<QGroupBox*>("set:Main_Hall");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->findChild<QWidget*>("pipeline:rk7")->findChild<QLabel*>("pipelineText")->text(),
              "Watermark (RK7): hall / ABCD-1234");
    EXPECT_FALSE(tab->findChild<QWidget*>("noCredentialSets")->isVisible());
    auto* rescan = tab->findChild<QPushButton*>("rescanButton");
    EXPECT_TRUE(processEventsUntil([&] { return rescan->isEnabled(); })) << "enabled again once the scan is done";
}

TEST_F(CredentialPanesTest, RescanWithTheCredentialManagerGoneEndsWithAMessage) {
    // A handle of its own on the running manager: dropping it is the manager going away.
    auto handle = std::shared_ptr<CredentialManager>(std::make_shared<int>(0), &manager());
    auto services = CredentialTabServices::from(PaneContext::from(desktop.context()));
    services.manager = handle;
    // Starts with access already given, so rescanning is offered straight away, and the grant
    // action does nothing.
    CredentialSetsTab tab(services, {.hasDesktopAccess = true, .grantDesktopAccess = [](QWidget*, auto) {}});
    tab.show();
    // Dropped after the tab is built and before the click, so the tab has to notice at the time of
    // the rescan that the manager is gone.
    handle.reset();
    auto* rescan = tab.findChild<QPushButton*>("rescanButton");
    rescan->click();
    ASSERT_TRUE(processEventsUntil([&] { return rescan->isEnabled(); }));
    EXPECT_EQ(tab.findChild<ToneLine*>("rescanLine")->text(),
              "Not scanned \u2014 the credential service is not running.");
}

TEST_F(CredentialPanesTest, PipelineRowsTellConfiguredByPresenceAndRemoveTakesTheSchedulesAlong) {
    // One set covers three states: the first pipeline has both values although its account is a
    // single space, the second has just an account and the third just a location. A pipeline
    // counts as configured when both values are present.
    CredentialSet blanks = withRk7(setNamed("Blanks"), " ", "ABCD1234");
    blanks.rk72Account = "only-account";
    blanks.rk73Location = "ABCD1234";
    store(blanks);
    store(withRk7(setNamed("Other"), "o", "ABCD1234"));
    // Each set gets a schedule so that the removal below can show that one goes and the other
    // stays.
    store(CredentialSchedule::create("Blanks", 1, 1, 12, 31, 1, true));
    store(CredentialSchedule::create("Other", 1, 1, 12, 31, 1, true));
    auto* tab = setsTab();
    ASSERT_TRUE(caughtUp(tab->model(), 2, 2));
    auto* section = tab->findChild<QGroupBox*>("set:Blanks");
    ASSERT_NE(section, nullptr);
    const auto rowText = [&](const char* pipeline) {
        return section->findChild<QWidget*>(pipeline)->findChild<QLabel*>("pipelineText")->text();
    };
    // The three blanks after the colon are the separator, the one-space account and the blank
    // before the slash.
    EXPECT_EQ(rowText("pipeline:rk7"), "Watermark (RK7):   / ABCD1234") << "a blank account counts";
    EXPECT_EQ(rowText("pipeline:rk7-2"), "Digital Download (RK7-2): not configured");
    EXPECT_EQ(rowText("pipeline:rk7-3"), "Alternate (RK7-3): not configured");

    section->findChild<QPushButton*>("removeSetButton")->click();
    // Both counts must fall from two to one: removing the set also removes the schedule that names
    // it.
    ASSERT_TRUE(caughtUp(tab->model(), 1, 1));
    EXPECT_EQ(managerSetNames(), std::vector<std::string>{"Other"});
    EXPECT_EQ(managerSchedules().front().credentialSetName, "Other");
    EXPECT_EQ(tab->findChild<QGroupBox*>("set:Blanks"), nullptr);
}

TEST_F(CredentialPanesTest, InSingleModeAClickChoosesOnlyAConfiguredPipeline) {
    // The first and third pipelines are complete and the second is left empty, which gives the
    // clicks below one valid target and one that must be ignored.
    CredentialSet set = withRk7(setNamed("Hall"), "a", "ABCD1234");
    set.rk73Account = "c";
    set.rk73Location = "EFGH5678";
    store(set);
    auto context = PaneContext::from(desktop.context());
    // Built directly to choose single mode. There is no desktop access and no grant action either,
    // and in that combination the rescan row is still shown.
    CredentialSetsTab tab(CredentialTabServices::from(context), {CredentialSetsTab::SelectionMode::single, false, {}});
    tab.resize(700, 700);
    tab.show();
    ASSERT_TRUE(caughtUp(tab.model(), 1, 0));
    EXPECT_NE(tab.findChild<QLabel*>("singleModeHelp"), nullptr);
    EXPECT_TRUE(tab.findChild<QWidget*>("rescanRow")->isVisible()) << "without a grant action";
    // Reads the choice from the manager rather than the widgets, so it shows what was saved and
    // not just what is drawn.
    const auto selected = [&] {
        return onLoop([&] { return manager().currentSets().front().selectedPipeline; });
    };
    const auto clickRow = [&](const char* pipeline) {
        // The row is looked up for each click because a model update may replace the widgets. The
        // click lands two pixels from the right edge, so the whole row has to react, not just its
        // text or radio mark.
        auto* row = tab.findChild<QGroupBox*>("set:Hall")->findChild<QWidget*>(pipeline);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 2, row->height() / 2));
    };
    clickRow("pipeline:rk7-3");
    ASSERT_TRUE(processEventsUntil([&] { return selected() == "rk7-3"; }));
    // The choice is also recorded separately, as a map from set name to pipeline.
    EXPECT_EQ(onLoop([&] { return manager().pipelineSelections(); }),
              (std::map<std::string, std::string>{{"Hall", "rk7-3"}}));
    // Searches from the tab on each pass, since the row may be rebuilt between passes and a kept
    // pointer could dangle. The mark exists just in the chosen row.
    ASSERT_TRUE(processEventsUntil([&] { return tab.findChild<QGroupBox*>("set:Hall")
                                                   ->findChild<QWidget*>("pipeline:rk7-3")
                                                   ->findChild<QLabel*>("radioChosen") != nullptr; }));
    clickRow("pipeline:rk7-2");
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(selected(), "rk7-3") << "an unconfigured row does nothing";
}

// ---- Key password ----

TEST_F(CredentialPanesTest, TheKeyPasswordIsStoredSecretlyAndNeverShownOrLogged) {
    // Must be capturing before the password is typed, or the later search of the log would prove
    // nothing.
    testing::LogCapture log;
    auto* tab = setsTab();
    auto* field = tab->findChild<QLineEdit*>("keyPasswordField");
    auto* save = tab->findChild<QPushButton*>("saveKeyPasswordButton");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // Uppercase letters, three characters and nine characters are each refused; the eight
    // lowercase letters and digits below are accepted.
    for (const char* refused : {"ABCDEF12", "abc", "abcdef123"}) {
        field->setText(refused);
        EXPECT_FALSE(save->isEnabled()) << refused;
    }
    field->setText("abcdef12");
    ASSERT_TRUE(save->isEnabled());
    save->click();
    ASSERT_TRUE(processEventsUntil([&] { return tab->findChild<QWidget*>("keyPasswordSaved")->isVisible(); }));
    EXPECT_EQ(settings().secrets().keychainLoad(kGalleryKeyPasswordAccount), std::optional<std::string>("abcdef12"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(log.text().find("abcdef12"), std::string::npos);
    // Reads the whole settings file as text, so the password would be found under whatever key it
    // had been written.
    std::stringstream file;
    file << std::ifstream(settings().paths().settingsFile()).rdbuf();
    EXPECT_EQ(file.str().find("abcdef12"), std::string::npos);

    tab->findChild<QPushButton*>("removeKeyPasswordButton")->click();
    // The field is hidden while a password is saved, so its return marks the end of the removal.
    ASSERT_TRUE(processEventsUntil([&] { return field->isVisible(); }));
    EXPECT_FALSE(settings().secrets().keychainLoad(kGalleryKeyPasswordAccount));

    // Blocked only now, because the save and removal above need a working secret store. From here
    // a save must fail, show its message and not claim that a password is saved.
    testing::blockSecretFile(settings().paths());
    field->setText("0123abcd");
    save->click();
    auto* error = tab->findChild<QLabel*>("keyPasswordError");
    ASSERT_TRUE(processEventsUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), "The key password could not be stored securely.");
    EXPECT_FALSE(tab->findChild<QWidget*>("keyPasswordSaved")->isVisible());
}

TEST_F(CredentialPanesTest, ARefusedRemovalOfTheKeyPasswordSaysSoAndKeepsItShown) {
    auto* tab = setsTab();
    tab->findChild<QLineEdit*>("keyPasswordField")->setText("abcdef12");
    tab->findChild<QPushButton*>("saveKeyPasswordButton")->click();
    auto* saved = tab->findChild<QWidget*>("keyPasswordSaved");
    ASSERT_TRUE(processEventsUntil([&] { return saved->isVisible(); }));

    // The first save must succeed before the file is blocked, so that there is a stored password
    // whose removal can fail.
    testing::blockSecretFile(settings().paths());
    tab->findChild<QPushButton*>("removeKeyPasswordButton")->click();
    auto* error = tab->findChild<QLabel*>("keyPasswordError");
    ASSERT_TRUE(processEventsUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), "The key password could not be removed.");
    // The secret is still stored after a failed removal, so the pane must go on showing it as
    // saved.
    EXPECT_TRUE(saved->isVisible());
}

// ---- Sheet ----

TEST(CredentialSheetRules, TheLocationMessageInformsAndSaveNormalises) {
    // The message and the saved value are decided separately, so a row can have both. " ABCD1234"
    // gets the length message for what was typed but is saved as ABCD1234 once trimmed. The hyphen
    // in ABCD-1234 is kept but not counted. The last accented row has nine code points, yet its
    // combining mark joins the A to make eight characters, so it is saved, while the nine of
    // ABCD12345 are not.
    const struct {
        QString typed;
        QString message;
        std::optional<std::string> saved;
    } cases[] = {
        {"ABCD-1234", "", "ABCD-1234"},
        {" ABCD1234", "Must be 8 characters", "ABCD1234"},
        {"ABC 1234", "Letters, numbers, hyphens only", std::nullopt},
        {QString::fromUtf8("\u00C0BCD1234"), "Letters, numbers, hyphens only", "\u00C0BCD1234"},
        {QString::fromUtf8("A\u0300BCD1234"), "Letters, numbers, hyphens only", "A\u0300BCD1234"},
        {"ABCD12345", "Must be 8 characters", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(locationMessage(c.typed), c.message) << c.typed.toStdString();
        // The two inner lists hold the accounts and the locations, one entry per pipeline; here
        // just the first pipeline is filled.
        CredentialFields fields{"Hall", {"acc", "", ""}, {c.typed.toStdString(), "", ""}};
        EXPECT_EQ(builtCredentialSet(fields, std::nullopt).rk7Location, c.saved) << c.typed.toStdString();
    }
}

TEST(CredentialSheetRules, SavedPipelinesAndWhatAnEditKeeps) {
    // Only the third pipeline has both an account and a location, so a new set selects it. With no
    // complete pipeline, as in the check further down, the choice falls back to rk7.
    const CredentialFields onlyThird{"Hall", {"", "", "c"}, {"", "", "ABCD1234"}};
    const auto added = builtCredentialSet(onlyThird, std::nullopt);
    EXPECT_EQ(added.selectedPipeline, "rk7-3");
    EXPECT_FALSE(added.rk7Account) << "an empty account is absent";
    EXPECT_EQ(builtCredentialSet({"Hall", {"a", "", ""}, {"", "", ""}}, std::nullopt).selectedPipeline, "rk7");

    // Carries a store number, a date and a read time, none of which are among the fields passed
    // in. An edit has to copy them from the existing set or they would be lost.
    CredentialSet fromFile = withRk7(setNamed("Hall"), "a", "ABCD1234");
    fromFile.storeNumber = "0412";
    fromFile.date = "2026-06-01";
    fromFile.lastReadAt = Clock::TimePoint(std::chrono::seconds(1'800'000'000));
    fromFile.selectedPipeline = "rk7-2";
    // The form replaces the accounts, so the first one is cleared, while the previous choice stays
    // even though the second pipeline is empty.
    const auto edited = builtCredentialSet(onlyThird, fromFile);
    EXPECT_EQ(edited.selectedPipeline, "rk7-2") << "kept although no longer complete";
    EXPECT_EQ(edited.storeNumber, fromFile.storeNumber);
    EXPECT_EQ(edited.date, fromFile.date);
    EXPECT_EQ(edited.lastReadAt, fromFile.lastReadAt);
    EXPECT_FALSE(edited.rk7Account);
}

TEST_F(CredentialPanesTest, TheSheetSavesThroughTheManagerAndEditingKeepsTheChoice) {
    CredentialSet existing = withRk7(setNamed("Hall"), "a", "ABCD1234");
    existing.storeNumber = "0412";
    existing.selectedPipeline = "rk7-2";  // not complete, and no choice recorded
    store(existing);
    auto* tab = setsTab();
    ASSERT_TRUE(caughtUp(tab->model(), 1, 0));

    tab->findChild<QPushButton*>("addSetButton")->click();
    CredentialSheet* sheet = tab->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("sheetTitle")->text(), "Add Credential Set");
    auto* save = sheet->findChild<QPushButton*>("saveButton");
    EXPECT_FALSE(save->isEnabled());
    // Three blanks are enough to enable saving, and the name is stored exactly as typed, without
    // trimming.
    QTest::keyClicks(sheet->findChild<QLineEdit*>("nameField"), "   ");
    EXPECT_TRUE(save->isEnabled()) << "a name of blanks";
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(caughtUp(tab->model(), 2, 0));
    EXPECT_EQ(managerSetNames(), (std::vector<std::string>{"Hall", "   "}));

    tab->findChild<QGroupBox*>("set:Hall")->findChild<QPushButton*>("editSetButton")->click();
    // Fetched again because saving closed the first sheet and the old pointer no longer refers to
    // a live one.
    sheet = tab->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("sheetTitle")->text(), "Edit Credential Set");
    EXPECT_EQ(sheet->findChild<QLineEdit*>("accountField")->text(), "a");
    // Tabs are counted from 0, so this is the third pipeline. The same object names now lead to
    // its account and location, as the rk73Account check below confirms.
    sheet->selectTab(2);
    QTest::keyClicks(sheet->findChild<QLineEdit*>("accountField"), "c");
    QTest::keyClicks(sheet->findChild<QLineEdit*>("locationField"), "EFGH5678");
    sheet->findChild<QPushButton*>("saveButton")->click();
    // An edit does not change the number of sets, so the wait polls the manager for the new
    // account instead of using caughtUp().
    ASSERT_TRUE(processEventsUntil([&] {
        const auto sets = onLoop([&] { return manager().currentSets(); });
        return sets.front().rk73Account == std::optional<std::string>("c");
    }));
    const auto hall = onLoop([&] { return manager().currentSets().front(); });
    EXPECT_EQ(hall.selectedPipeline, "rk7-2") << "an edit keeps the set's choice";
    EXPECT_EQ(hall.storeNumber, std::optional<std::string>("0412"));
}

TEST_F(CredentialPanesTest, ATestReportsToTheTabThatStartedIt) {
    // Stored first because a test without a key password ends with a message and sends no request,
    // as the last part shows.
    settings().secrets().keychainSave(kGalleryKeyPasswordAccount, "0a1b2c3d");
    // The counter is atomic and the body is guarded by a mutex so that the server's handler can
    // run on another thread while this one reads and changes them.
    std::atomic<int> replies = 0;
    std::string body = "<?xml version=\"1.0\"?><result>ok</result>";
    std::mutex bodyMutex;
    gallery.respond("POST", "/upload/", [&](const http::HTTPRequest&) {
        ++replies;
        const std::lock_guard lock(bodyMutex);
        return testing::FakeReply::text(200, body);
    });
    auto* tab = setsTab();
    tab->openSheet(std::nullopt);
    CredentialSheet* sheet = tab->sheet();
    ASSERT_NE(sheet, nullptr);
    auto* test = sheet->findChild<QPushButton*>("testButton");
    auto* status = sheet->findChild<QLabel*>("testStatus");
    EXPECT_FALSE(test->isEnabled());
    QTest::keyClicks(sheet->findChild<QLineEdit*>("accountField"), "hall");
    QTest::keyClicks(sheet->findChild<QLineEdit*>("locationField"), "ABCD-1234");
    ASSERT_TRUE(test->isEnabled());
    // The tab is switched right after the click, so the result arrives while another tab is
    // showing.
    test->click();
    sheet->selectTab(1);
    EXPECT_FALSE(test->isEnabled()) << "tab 1 has no account";
    ASSERT_TRUE(processEventsUntil([&] { return replies.load() == 1; }));
    // The server has answered, but the result still has to travel back to the sheet. The extra
    // time would let it appear on tab 1 if it were going to the wrong place.
    processEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(status->text().isEmpty()) << "tab 1 stays idle";
    // Going back shows the result, so it was kept with the tab that started the test and not
    // dropped.
    sheet->selectTab(0);
    ASSERT_TRUE(processEventsUntil([&] { return status->text() == "Valid"; }));

    {
        // The inner block releases the lock before the next test starts; if it were held through
        // the wait, the handler could not build its reply.
        const std::lock_guard lock(bodyMutex);
        // The status stays 200 in both replies, so the verdict has to come from the body.
        body = "Unauthorized";
    }
    test->click();
    ASSERT_TRUE(processEventsUntil([&] { return status->text() == "Invalid credentials"; }));

    // Deleted while the sheet is open, so the key password must be looked up for each test and not
    // once when the sheet is made.
    settings().secrets().keychainDelete(kGalleryKeyPasswordAccount);
    test->click();
    ASSERT_TRUE(processEventsUntil([&] { return status->text() == "No gallery key password configured"; }));
    EXPECT_EQ(replies.load(), 2) << "nothing sent without a key password";
}

TEST_F(CredentialPanesTest, TheLatestTestStartedOnATabDecidesIt) {
    // Jobs are collected here instead of being run, so the test decides the order in which they
    // finish. Declared before the task runner, whose callback refers to it.
    std::deque<std::function<void()>> jobs;
    BackgroundTask tasks([&](std::function<void()> job) { jobs.push_back(std::move(job)); });
    auto runTest = [&](QObject* view, TaskGeneration& generation, std::string account, std::string,
                       std::function<void(GalleryTestResult)> done) {
        // Each call moves the generation on, and a result is delivered only if its generation is
        // still the latest. The account is captured by value because the job runs after this
        // function has returned.
        tasks.runLatest(
            view, generation,
            [account] {
                return account == "slow" ? GalleryTestResult{false, "Connection timed out"} : GalleryTestResult{true, {}};
            },
            std::move(done));
    };
    CredentialSheet sheet(std::nullopt, runTest, {});
    sheet.show();
    auto* account = sheet.findChild<QLineEdit*>("accountField");
    QTest::keyClicks(sheet.findChild<QLineEdit*>("locationField"), "ABCD1234");
    QTest::keyClicks(account, "slow");
    // Queues the slow test. The account is then changed and a second test queued on the same tab,
    // which makes the first one outdated before either has run.
    sheet.runTest();
    account->clear();
    QTest::keyClicks(account, "fast");
    sheet.runTest();
    ASSERT_EQ(jobs.size(), 2u);
    // Run in reverse order: the newer test finishes first with a success, then the older one with
    // a timeout that must be ignored.
    jobs[1]();
    jobs[0]();
    jobs.clear();
    auto* status = sheet.findChild<QLabel*>("testStatus");
    // Runs to its limit so that both results have had time to be delivered; checking as soon as
    // "Valid" appeared could miss a late overwrite.
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(status->text(), "Valid") << "the slow first reply came last but is not the latest";
}

}  // namespace mevo::credential_panes_test
