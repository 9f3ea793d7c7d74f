/*
 * Checks two password locks: one guards entry to the settings section, the other guards certain
 * switches when the configuration is saved or pushed. Each test builds a desktop from JSON
 * settings, mostly with the SHA-256 hash of a password, acts on the view, then looks for the
 * password sheet and answers or cancels it. Closing the sheet and writing settings take effect
 * through the event loop, so those results are waited for. To show that nothing was written, a
 * test compares the settings file or sends a later write through the same queue.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/Crypto.h"
#include "platform/AtomicFile.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "state/ConfigurationSave.h"
#include "state/ConfigurationInitialState.h"
#include "support/LogCapture.h"
#include "ui/common/PasswordSheet.h"
#include "ui/common/SettingsWriter.h"
#include "ui/settings/ConfigurationModel.h"
#include "ui/settings/ConfigurationView.h"
#include "ui/settings/SettingsSection.h"
#include "ui/PaneFactories.h"
#include "ui/shell/MainView.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"

namespace mevo::administration_locks_test {

using nlohmann::json;
using testing::processEventsUntil;
using S = SidebarSection;

PasswordSheet* openSheet() {
    // A sheet may be a window of its own or a child within a view, and the second kind is not
    // among the top-level widgets, hence the second pass. Hidden sheets are skipped in both, so
    // nullptr means that none is on show.
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<PasswordSheet*>(widget); sheet && sheet->isVisible()) return sheet;
    }
    for (auto* widget : QApplication::allWidgets()) {
        if (auto* sheet = qobject_cast<PasswordSheet*>(widget); sheet && sheet->isVisible()) return sheet;
    }
    return nullptr;
}

// Types into the open sheet and presses Unlock once it takes an entry.
void answer(PasswordSheet* sheet, const QString& password) {
    auto* entry = sheet->findChild<QLineEdit*>("passwordEntry");
    // The sheet stays open after a wrong password, so text from the earlier try must not end up in
    // front of the new one.
    entry->clear();
    QTest::keyClicks(entry, password);
    auto* unlock = sheet->findChild<QPushButton*>("passwordUnlock");
    // A click on a disabled button does nothing in Qt, so the button has to be enabled first. A
    // timeout leaves this helper but not the calling test.
    ASSERT_TRUE(processEventsUntil([&] { return unlock->isEnabled(); }, 5000));
    unlock->click();
}

TEST(SettingsLock, EnteringSettingsAsksForThePasswordAndCancelStaysWhereItWas) {
    testing::LogCapture log;
    testing::DesktopFixture desktop(json{{"settingsPasswordHash", sha256Hex("open sesame")}});
    MainView view(desktop.context(), &paneFactory);
    view.resize(1000, 650);
    view.show();
    // Starting from analytics makes it visible whether a refused entry really stays put or falls
    // back to some default section.
    view.select(S::analytics);

    view.select(S::settings);
    PasswordSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The selection must not move while the question is open, and not merely jump back after
    // Cancel.
    EXPECT_EQ(view.selectedSection(), S::analytics);
    sheet->findChild<QPushButton*>("passwordCancel")->click();
    ASSERT_TRUE(processEventsUntil([&] { return !view.passwordSheet(); }));
    EXPECT_EQ(view.selectedSection(), S::analytics);
    // The pane is checked apart from the selection, since the view could name one section and show
    // another.
    EXPECT_EQ(view.pane()->property("section").toString(), "analytics");

    view.select(S::settings);
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    answer(sheet, "wrong");
    EXPECT_TRUE(sheet->findChild<QLabel*>("passwordError")->isVisible());
    EXPECT_EQ(sheet->findChild<QLabel*>("passwordError")->text(), "Incorrect password");
    // The same sheet is still there after the wrong password and takes the next try.
    EXPECT_EQ(openSheet(), sheet);
    EXPECT_EQ(view.selectedSection(), S::analytics);
    answer(sheet, "open sesame");
    ASSERT_TRUE(processEventsUntil([&] { return view.selectedSection() == S::settings; }));
    EXPECT_NE(qobject_cast<SettingsSection*>(view.pane()), nullptr);
    // Not even the hash of the password may show up in the log.
    EXPECT_EQ(log.count(sha256Hex("open sesame")), 0);
}

// Arrowing through the sidebar passes the guarded row without a sheet in the way.
TEST(SettingsLock, ArrowingOntoTheSettingsRowAsksNothingAndReturnAsks) {
    testing::DesktopFixture desktop(json{{"settingsPasswordHash", sha256Hex("pw")}});
    MainView view(desktop.context(), &paneFactory);
    view.resize(1000, 650);
    view.show();
    auto* list = view.findChild<QListWidget*>("SidebarList");
    ASSERT_NE(list, nullptr);
    QListWidgetItem* settingsRow = nullptr;
    for (auto* item : list->findItems("Settings", Qt::MatchExactly)) {
        // The text alone may also match a row that cannot be selected, so the flags pick out the
        // one that can.
        if (item->flags() & Qt::ItemIsSelectable) settingsRow = item;
    }
    ASSERT_NE(settingsRow, nullptr);
    // Goes up past rows that cannot be selected, so that one press of Down from there lands on the
    // Settings row.
    int above = list->row(settingsRow) - 1;
    while (above >= 0 && !(list->item(above)->flags() & Qt::ItemIsSelectable)) --above;
    ASSERT_GE(above, 0);
    list->setFocus();
    list->setCurrentRow(above);
    const auto before = view.selectedSection();

    QTest::keyClick(list, Qt::Key_Down);
    // Highlight and section part ways here: the list is on Settings while the view still shows the
    // section from before. Return is what asks to enter.
    EXPECT_EQ(list->currentItem(), settingsRow);
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_EQ(view.selectedSection(), before);

    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(openSheet(), nullptr);
    EXPECT_EQ(view.selectedSection(), before);
}

TEST(SettingsLock, WithoutAPasswordSettingsOpensAtOnceAndALockedDefaultOpensTheDashboard) {
    {
        // The inner scope destroys this desktop and its view before the second pair is built.
        testing::DesktopFixture desktop;
        MainView view(desktop.context(), &paneFactory);
        view.select(S::settings);
        EXPECT_EQ(openSheet(), nullptr);
        EXPECT_EQ(view.selectedSection(), S::settings);
    }
    // A start has no earlier section to stay on, so a default that is behind the password gives
    // way to the dashboard.
    testing::DesktopFixture desktop(json{{"settingsPasswordHash", sha256Hex("pw")}, {"defaultSection", "settings"}});
    MainView view(desktop.context(), &paneFactory);
    EXPECT_EQ(view.selectedSection(), S::dashboard);
}

// Opens a configuration view on settings chosen by each test, which must call open() before it
// touches either pointer. The view works on the desktop's context, so it is declared second and
// destroyed first.
class FeaturesLockTest : public ::testing::Test {
protected:
    void open(json settings) {
        desktop = std::make_unique<testing::DesktopFixture>(std::move(settings));
        const auto& stored = *desktop->context().services->settings;
        view = std::make_unique<ConfigurationView>(PaneContext::from(desktop->context()),
                                                   loadConfigurationInitialState(stored, nullptr));
        view->resize(900, 600);
        view->show();
    }
    // The raw bytes and not the parsed settings, so that any rewrite that changes the file shows,
    // whichever setting it touches.
    std::optional<std::string> fileBytes() const { return readFile(desktop->core().paths().settingsFile()); }

    std::unique_ptr<testing::DesktopFixture> desktop;
    std::unique_ptr<ConfigurationView> view;
};

TEST_F(FeaturesLockTest, ChangedCardPaymentsAsksAtSaveAndCancelWritesNothing) {
    open(json{{"featuresPasswordHash", sha256Hex("features")}});
    const auto before = fileBytes();
    // Without this check, a file missing both before and after would compare as equal and the test
    // would pass on nothing.
    ASSERT_TRUE(before);
    view->model().set("featurePayments", &ConfigurationModel::Fields::featurePayments, true);
    view->requestSave();
    PasswordSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QPushButton*>("passwordCancel")->click();
    ASSERT_TRUE(processEventsUntil([&] { return openSheet() == nullptr; }));
    QTest::qWait(200);  // a save would have been queued by now
    EXPECT_EQ(fileBytes(), before);

    // The switch is not set again: the edit has outlived the cancelled save, so a second request
    // finds it still changed and asks once more.
    view->requestSave();
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    answer(sheet, "features");
    ASSERT_TRUE(processEventsUntil([&] { return desktop->context().services->settings->featurePayments(); }));
}

TEST_F(FeaturesLockTest, OtherChangesSaveWithoutAsking) {
    open(json{{"featuresPasswordHash", sha256Hex("features")}});
    // The features password is set, but this name is not among what it guards, so the save goes
    // through without a sheet.
    view->model().set("bonjourServiceName", &ConfigurationModel::Fields::bonjourServiceName, std::string("Booth 2"));
    view->requestSave();
    EXPECT_EQ(openSheet(), nullptr);
    ASSERT_TRUE(processEventsUntil(
        [&] { return desktop->context().services->settings->bonjourServiceName() == "Booth 2"; }));
}

TEST_F(FeaturesLockTest, PushWithAChangedSwitchAsksTheSamePasswordAndStoresNothingWithoutIt) {
    open(json{{"featuresPasswordHash", sha256Hex("features")}});
    const auto& settings = *desktop->context().services->settings;
    // Reads the stored fleet settings afresh at each call, so it can serve both as a check and as
    // the condition of a wait.
    const auto cartStored = [&] { return configuration_save::fleetFlagDefaultFalse(settings.fleetSettings(), "shoppingCartEnabled"); };
    view->model().set("fleetShoppingCart", &ConfigurationModel::Fields::fleetShoppingCart, true);
    view->findChild<QPushButton*>("pushButton")->click();
    PasswordSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    answer(sheet, "wrong");
    EXPECT_TRUE(sheet->findChild<QLabel*>("passwordError")->isVisible());
    sheet->findChild<QPushButton*>("passwordCancel")->click();
    ASSERT_TRUE(processEventsUntil([&] { return openSheet() == nullptr; }));

    // The writer keeps its order: once a later write has landed, any the push queued has too.
    bool marked = false;
    // Changes no setting. The write is made for its callback, which tells when the queue has got
    // this far.
    const SettingsWriter::Setter nothing = [](AppSettings&) { return std::optional<std::string>(); };
    desktop->context().settingsWriter->save(view.get(), "a marker", nothing, [&] { marked = true; });
    ASSERT_TRUE(processEventsUntil([&] { return marked; }));
    // Read once the marker has landed, so the value is final for the refused push and not just
    // early.
    EXPECT_FALSE(cartStored());

    view->model().set("fleetShoppingCart", &ConfigurationModel::Fields::fleetShoppingCart, true);
    view->findChild<QPushButton*>("pushButton")->click();
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    answer(sheet, "features");
    EXPECT_TRUE(processEventsUntil(cartStored));
}

TEST_F(FeaturesLockTest, AWrongPasswordAtSaveSaysSoAndKeepsAsking) {
    open(json{{"featuresPasswordHash", sha256Hex("features")}});
    view->model().set("featurePayments", &ConfigurationModel::Fields::featurePayments, true);
    view->requestSave();
    PasswordSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    answer(sheet, "wrong");
    auto* error = sheet->findChild<QLabel*>("passwordError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Incorrect password");
    EXPECT_EQ(openSheet(), sheet) << "a wrong password saves nothing and keeps asking";
    // The switch is on in the model but not in the stored settings, which is where a wrong
    // password has to stop it.
    EXPECT_FALSE(desktop->context().services->settings->featurePayments());

    // There is no second requestSave() here. The save that opened the sheet is still pending and
    // goes through once the right password is given.
    answer(sheet, "features");
    ASSERT_TRUE(processEventsUntil([&] { return desktop->context().services->settings->featurePayments(); }));
    EXPECT_EQ(openSheet(), nullptr);
}

}  // namespace mevo::administration_locks_test
