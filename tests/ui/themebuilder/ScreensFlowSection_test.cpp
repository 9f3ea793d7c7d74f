/*
 * Drives the Screens & Flow section through its widgets and checks where each edit lands: in the
 * theme's theme.json, in the application settings, or in a command for a kiosk. A test calls
 * start() to bring up the core, storeTheme() to give the tab something to edit, then open() to
 * build the tab and switch to the section. Theme edits go into the view model's draft and reach
 * disk when saved() runs, while fleet options go out through the push button and contact toggles
 * write on the click itself. Work finishes through the event loop, so the helpers pump events
 * until a condition holds instead of blocking.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "models/themebuilder/ThemeDrafts.h"
#include "platform/AtomicFile.h"
#include "server/KioskCommandCenter.h"
#include "services/themes/ThemeService.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "support/TempHome.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/PackagePickers.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"
#include "ui/themebuilder/ThemeBuilderTab.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo::screens_flow_section_test {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::processEventsUntil;

// The Theme Builder tab on Screens & Flow over a running core whose base folder is a temp
// folder holding the catalog's packages and the preview templates.
class ScreensFlowSectionTest : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: the core and the tab are gone before the temp
    // folder is. base and previews are built from it, so the order of these three fields matters.
    testing::TempHome baseHome;
    fs::path base = baseHome.path() / "ZEMA";
    fs::path previews = base / "Templates" / "Preview Templates";
    // Empty until start() runs, so themes(), settings() and open() may be called only after it.
    std::unique_ptr<testing::DesktopFixture> desktop;
    testing::ScriptedDialogPresenter dialogs;
    std::unique_ptr<ThemeBuilderTab> tab;

    // The tab holds a context that points at the dialogs and at the desktop's services, so it has
    // to go before them.
    ~ScreensFlowSectionTest() override { tab.reset(); }

    // Creates missing parent folders first, because an ofstream does not create them and would
    // fail without throwing.
    static void touch(const fs::path& file, const std::string& text = "<template/>") {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void package(const std::string& file, const std::string& name, const std::string& plu) {
        touch(base / "Packages" / file, "<Package name=\"" + name + "\" plucode=\"" + plu + "\"/>");
    }
    void start(json fleet = nullptr) {
        // The styling jump would otherwise ask about the advanced editor first.
        json settings{{"zemaBasePath", base.string()}, {"themeBuilderAdvancedDisclaimerSeen", true}};
        // The key is left out when no fleet is given, so those tests begin with no stored fleet
        // settings at all rather than with a stored null.
        if (!fleet.is_null()) settings["fleetSettings"] = std::move(fleet);
        desktop = std::make_unique<testing::DesktopFixture>(settings);
    }
    ThemeService& themes() { return *desktop->context().services->themes; }
    AppSettings& settings() { return *desktop->context().services->settings; }
    void storeTheme(const std::string& name, Theme theme = themebuilder::defaultTheme()) {
        themes().createTheme(name, std::optional<std::string>(name), theme);
    }
    // Without `withAppState` the tab is built as a host that has no application state.
    void open(bool withAppState = true) {
        // A second open() in one test drops the old tab before building the new one, so the new
        // tab shows what was stored and not what the old widgets held.
        tab.reset();
        PaneContext context = PaneContext::from(desktop->context());
        context.dialogs = &dialogs;
        if (!withAppState) context.model = nullptr;
        tab = std::make_unique<ThemeBuilderTab>(context, nullptr, std::chrono::milliseconds(50));
        tab->resize(1100, 900);
        tab->show();
        settle();
        // The section is reached by clicking its button, as a user would. The buttons share one
        // object name and are told apart by their "section" property.
        for (auto* button : tab->findChildren<QToolButton*>("sectionButton")) {
            if (button->property("section").toString() == "Screens & Flow") button->click();
        }
        settle();
        ASSERT_NE(find<QWidget>("ScreensFlowSection"), nullptr);
    }
    void settle() {
        // One idle check is not enough: events delivered after the work ends can start more work.
        // Each round waits for the model to be idle and then delivers what is queued.
        for (int round = 0; round < 4; ++round) {
            ASSERT_TRUE(processEventsUntil([&] { return !tab->model().isWorking(); }));
            QCoreApplication::processEvents();
        }
    }
    template <typename T>
    T* find(const char* name) {
        // A missing widget is recorded under its name before null is returned, so the output names
        // it even if the caller goes on to use the pointer.
        auto* found = tab->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Visibility is taken relative to the tab, so it does not depend on the tab's own window being
    // on screen. A widget that does not exist counts as not shown and records no failure, unlike
    // find().
    bool shown(const char* name) {
        auto* widget = tab->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(tab.get());
    }
    // Bounded: the model publishes on the UI thread, so blocking on the future would never return.
    template <typename T>
    static void finish(const QFuture<T>& future) {
        ASSERT_TRUE(processEventsUntil([&] { return future.isFinished(); }));
    }
    json saved() {
        finish(tab->model().save());
        settle();
        // Reads the file back from disk rather than asking the model, so the checks cover what was
        // really written. A file that can't be read becomes JSON null instead of a parse
        // exception.
        return json::parse(readFile(themes().themeFolder(*tab->model().selectedName()) / "theme.json").value_or("null"));
    }
    QStringList items(const char* picker) {
        QStringList out;
        auto* box = find<QComboBox>(picker);
        for (int index = 0; index < box->count(); ++index) out << box->itemText(index);
        return out;
    }
    void choose(const char* picker, const QString& text) {
        auto* box = find<QComboBox>(picker);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the
        // signal is sent by hand to imitate one.
        Q_EMIT box->activated(index);
        settle();
    }
    // Waits until the template pickers hold what the folders hold.
    void waitForItems(const char* picker, const QStringList& wanted) {
        // The whole list is compared, order included, so an extra or misplaced entry fails as well
        // as a missing one.
        EXPECT_TRUE(processEventsUntil([&] { return items(picker) == wanted; }))
            << items(picker).join(",").toStdString();
    }
    QToolButton* segment(const char* picker, const QString& title) {
        for (auto* button : find<QWidget>(picker)->findChildren<QToolButton*>()) {
            if (button->text() == title) return button;
        }
        ADD_FAILURE() << title.toStdString();
        return nullptr;
    }
    // A kiosk's session report through the running server.
    void report(const std::string& kioskId) {
        const std::string body = json{{"kioskId", kioskId}, {"screen", "browse"}, {"items", json::array()}, {"total", 0}}.dump();
        testing::exchange(desktop->port(), "POST /kiosksessions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                               std::to_string(body.size()) + "\r\n\r\n" + body);
        // The session reaches the state through the event loop, so a push made before this wait
        // could still count the kiosk as absent.
        ASSERT_TRUE(processEventsUntil([&] { return desktop->model().state().kioskSessions.count(kioskId) == 1; }));
    }
    void sessionAged(const std::string& kioskId, std::chrono::seconds age) {
        // The age is measured back from the desktop's own clock, so 119 seconds means 119 seconds
        // before that clock's present time.
        const auto at = desktop->clock().now() - age;
        desktop->model().post([kioskId, at](AppState& state) {
            auto sessions = state.kioskSessions();
            KioskSession session;
            session.kioskId = kioskId;
            session.updatedAt = at;
            sessions[kioskId] = session;
            state.setKioskSessions(std::move(sessions));
        });
        // Waits for the exact time and not just for the kiosk's entry, because a second call for
        // the same kiosk replaces an entry that already exists.
        ASSERT_TRUE(processEventsUntil([&] {
            const auto& sessions = desktop->model().state().kioskSessions;
            const auto found = sessions.find(kioskId);
            return found != sessions.end() && found->second.updatedAt == at;
        }));
    }
    // Staff replacing a field's text.
    static void retype(QLineEdit* field, const QString& text) {
        // Real key events are used because setText() does not emit textEdited. Backspace on the
        // selection empties the field, so an empty text works too, and other texts arrive one
        // character at a time.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    QString pushAndWait() {
        auto* result = find<QLabel>("fleetPushResult");
        // Clearing the label first keeps the result of an earlier push from ending the wait at
        // once, which matters when two pushes give the same text.
        result->clear();
        find<QPushButton>("pushFleetButton")->click();
        EXPECT_TRUE(processEventsUntil([&] { return !result->text().isEmpty(); }));
        return result->text();
    }
};

// Each option is changed and then put back to its default: the key must appear in the file for the
// first and vanish for the second.
TEST_F(ScreensFlowSectionTest, ThemeFlowOptionsStoreOnlyWhatDiffersFromTheDefault) {
    start();
    storeTheme("T");
    open();
    EXPECT_FALSE(shown("styleThisScreen"));
    segment("codeEntryPicker", "Dedicated screen")->click();
    EXPECT_TRUE(shown("styleThisScreen"));
    EXPECT_EQ(saved()["codeEntryStyle"], "fullscreen");
    find<QToolButton>("styleThisScreen")->click();
    settle();
    EXPECT_EQ(tab->selectedSection(), ThemeBuilderSection::styling);
    // The click above left the tab on Styling, so a fresh tab is opened. It loads the theme saved
    // with "fullscreen", which the next click turns back to the default.
    open();
    segment("codeEntryPicker", "Modal overlay")->click();
    EXPECT_FALSE(shown("styleThisScreen"));
    find<QCheckBox>("autoEnhanceToggle")->setChecked(false);
    auto* switching = find<QCheckBox>("templateSwitchingToggle");
    switching->setChecked(true);
    EXPECT_TRUE(shown("defaultCategoryPicker"));
    // The draft takes the switch at once; only saving turns it off again, as the checks below
    // show.
    EXPECT_TRUE(tab->model().draft().templateSwitchingEnabled.value_or(false));
    // Save derives switching from the theme's logo pairs; this theme has none.
    json stored = saved();
    EXPECT_FALSE(stored.contains("codeEntryStyle"));
    EXPECT_EQ(stored["autoEnhanceEnabled"], false);
    EXPECT_FALSE(stored.contains("templateSwitchingEnabled"));
    EXPECT_FALSE(switching->isChecked());  // shows what was stored
    EXPECT_FALSE(shown("defaultCategoryPicker"));
    find<QCheckBox>("autoEnhanceToggle")->setChecked(true);
    EXPECT_FALSE(saved().contains("autoEnhanceEnabled"));
}

// The counterpart of the previous test: one pair with a logo template is enough for the switch to
// survive saving.
TEST_F(ScreensFlowSectionTest, SwitchingIsStoredForAThemeWithALogoPair) {
    start();
    Theme theme = themebuilder::defaultTheme();
    ThemeTemplatePair pair;
    pair.basePlu = "4X6";
    pair.withLogo = "Logo.xml";
    theme.templatePairs = std::vector{pair};
    storeTheme("T", theme);
    open();
    auto* switching = find<QCheckBox>("templateSwitchingToggle");
    switching->setChecked(true);
    EXPECT_TRUE(shown("defaultCategoryPicker"));
    EXPECT_EQ(saved()["templateSwitchingEnabled"], true);
    EXPECT_TRUE(switching->isChecked());
    EXPECT_TRUE(shown("defaultCategoryPicker"));
}

// Values the editor does not know must not be shown as if the default were chosen. "sideways"
// leaves both segments unchecked and "bulk" leaves the rule picker at -1.
TEST_F(ScreensFlowSectionTest, AnUnknownStoredValueSelectsNothing) {
    start();
    Theme theme = themebuilder::defaultTheme();
    theme.codeEntryStyle = "sideways";
    theme.multiPhotoMode = "bulk";
    theme.alaCartePlus = Theme::Strings{"A"};
    storeTheme("T", theme);
    open();
    EXPECT_FALSE(segment("codeEntryPicker", "Modal overlay")->isChecked());
    EXPECT_FALSE(segment("codeEntryPicker", "Dedicated screen")->isChecked());
    EXPECT_FALSE(shown("styleThisScreen"));
    EXPECT_EQ(find<QComboBox>("purchaseRulePicker")->currentIndex(), -1);
    // The theme does list a package, but the list is shown for the à la carte rule and "bulk" is
    // not that rule.
    EXPECT_FALSE(shown("alaCartePicker"));
}

TEST_F(ScreensFlowSectionTest, DeclineDelayStoresOnlyPositiveWholeNumbers) {
    start();
    Theme theme = themebuilder::defaultTheme();
    // A stored 0 is not a valid delay, so the field opens empty instead of showing "0".
    theme.packageDeclineDelay = 0;
    storeTheme("T", theme);
    open();
    auto* field = find<QLineEdit>("declineDelayField");
    EXPECT_EQ(field->text(), "");
    // The order of the cases matters. "+5" leaves 5 in the file, so " 5" right after it proves
    // that refused text removes the earlier number rather than leaving it in place. "+-5" checks
    // that just one sign is accepted.
    const std::vector<std::pair<const char*, json>> cases{
        {"5", 5}, {"+5", 5}, {" 5", nullptr}, {"0", nullptr}, {"-3", nullptr}, {"+-5", nullptr}, {"x", nullptr}, {"", nullptr},
    };
    for (const auto& [typed, stored] : cases) {
        retype(field, typed);
        EXPECT_EQ(field->text(), typed);  // typing is never overwritten
        const json file = saved();
        // An absent key is read as null, so one comparison covers both outcomes: 5 for "5", and
        // null for "0", where the key must be missing.
        EXPECT_EQ(file.contains("packageDeclineDelay") ? file["packageDeclineDelay"] : json(nullptr), stored) << typed;
    }
}

TEST_F(ScreensFlowSectionTest, MultiplePhotosRuleMenuAndFreePrints) {
    package("a.xml", "Alpha", "A");
    package("b.xml", "Bravo", "B");
    package("n.xml", "No Plu", "");
    start();
    storeTheme("T");
    open();
    EXPECT_FALSE(shown("alaCartePicker"));
    choose("purchaseRulePicker", "One package + \u00e0 la carte");
    EXPECT_TRUE(shown("alaCartePicker"));
    auto* add = find<PackageListPicker>("alaCartePicker")->findChild<QToolButton*>("addMenu");
    ASSERT_NE(add, nullptr);
    QStringList offered;
    for (auto* action : add->menu()->actions()) offered << action->text();
    // The package with an empty PLU is not offered, since the theme stores its choices by PLU.
    EXPECT_EQ(offered, (QStringList{"Alpha (A)", "Bravo (B)"}));
    // The first entry is triggered twice on purpose. Round one adds A and takes it off the menu,
    // so in round two the first entry is Bravo and B is added.
    for (int round = 0; round < 2; ++round) {
        add->menu()->actions().front()->trigger();
        settle();
    }
    EXPECT_FALSE(add->isVisibleTo(tab.get()));  // every package with a PLU is listed
    json stored = saved();
    EXPECT_EQ(stored["multiPhotoMode"], "alaCarte");
    EXPECT_EQ(stored["alaCartePlus"], (json{"A", "B"}));

    auto* stepper = find<QSpinBox>("freePrintsStepper");
    // One free print is the default and has no key in the file, which is why going 10, 2, 1 stores
    // 10, then 2, then removes the key.
    EXPECT_EQ(stepper->value(), 1);
    EXPECT_EQ(stepper->text(), "1 per photo code");
    stepper->setValue(10);
    EXPECT_EQ(saved()["freePrintLimit"], 10);
    stepper->setValue(2);
    EXPECT_EQ(saved()["freePrintLimit"], 2);
    stepper->setValue(1);
    EXPECT_FALSE(saved().contains("freePrintLimit"));

    auto* menu = find<PackageListPicker>("alaCartePicker");
    // Emits the picker's own signal, so this covers how the section answers a removal and not the
    // button that asks for it.
    Q_EMIT menu->removeRequested("A");
    EXPECT_EQ(saved()["alaCartePlus"], (json{"B"}));
    Q_EMIT menu->removeRequested("B");
    stored = saved();
    // Removing the last package drops the key altogether; an empty list is not stored.
    EXPECT_FALSE(stored.contains("alaCartePlus"));
    choose("purchaseRulePicker", "Single photo (classic)");
    EXPECT_FALSE(saved().contains("multiPhotoMode"));
}

TEST_F(ScreensFlowSectionTest, PreviewFoldersFeedTheDefaultPickers) {
    fs::create_directories(previews / "winter");
    touch(previews / "plain.xml");
    touch(previews / "Spring" / "A.XML");
    touch(previews / "Spring" / "b.txt");
    touch(previews / "Spring" / ".hidden.xml");
    fs::create_directories(previews / "Spring" / "c.xml");
    touch(previews / "winter" / "w.xml");
    // Placed where theme X's category would lead if it were followed as a path: from Preview
    // Templates, three steps up pass Templates and ZEMA and end in the temp home, and etc lies
    // there. secret.xml must therefore never appear in a picker.
    touch(baseHome.path() / "etc" / "secret.xml");
    start();
    Theme theme = themebuilder::defaultTheme();
    theme.templateSwitchingEnabled = true;
    theme.defaultTemplateCategory = "Spring";
    theme.defaultTemplate = "A.XML";
    storeTheme("S", theme);
    theme.defaultTemplateCategory = "../../../etc";
    storeTheme("X", theme);
    theme.defaultTemplateCategory = "winter";
    theme.defaultTemplate = "w.xml";
    storeTheme("W", theme);
    open();
    ASSERT_EQ(tab->model().selectedName(), "S");
    waitForItems("defaultCategoryPicker", {"None", "Spring", "winter"});
    waitForItems("defaultTemplatePicker", {"None (use first)", "A.XML", "c.xml"});
    EXPECT_EQ(find<QComboBox>("defaultTemplatePicker")->currentText(), "A.XML");

    choose("defaultCategoryPicker", "winter");
    waitForItems("defaultTemplatePicker", {"None (use first)", "w.xml"});
    json stored = saved();
    EXPECT_EQ(stored["defaultTemplateCategory"], "winter");
    // A.XML belonged to Spring, so choosing another category must also drop the default template.
    EXPECT_FALSE(stored.contains("defaultTemplate"));
    choose("defaultCategoryPicker", "None");
    EXPECT_FALSE(shown("defaultTemplatePicker"));
    stored = saved();
    EXPECT_FALSE(stored.contains("defaultTemplateCategory"));
    EXPECT_FALSE(stored.contains("defaultTemplate"));

    finish(tab->model().select("X"));
    settle();
    // The category is not one of the listed folders, so no templates are offered for it and the
    // category picker selects nothing.
    waitForItems("defaultTemplatePicker", {"None (use first)"});
    EXPECT_EQ(find<QComboBox>("defaultCategoryPicker")->currentIndex(), -1);

    finish(tab->model().select("W"));
    settle();
    // Moving from X to W refills the template list, and the stored w.xml must be selected once its
    // entry is there.
    waitForItems("defaultTemplatePicker", {"None (use first)", "w.xml"});
    EXPECT_EQ(find<QComboBox>("defaultTemplatePicker")->currentText(), "w.xml");

    // A missing preview root counts as having no categories, not as an error.
    fs::remove_all(previews);
    open();
    waitForItems("defaultCategoryPicker", {"None"});
}

// These toggles write application settings at once, with no save or push in between.
TEST_F(ScreensFlowSectionTest, ContactDeliveryWritesOnChangeOnlyAndGoesBackWhenRefused) {
    start();
    storeTheme("T");
    open();
    // Reads the raw store, because settings().sendSMS() would give false both for a stored false
    // and for no value at all.
    EXPECT_FALSE(settings().store().get("sendSMS").has_value());  // showing writes nothing
    auto* sms = find<QCheckBox>("sendSMSToggle");
    EXPECT_FALSE(sms->isChecked());
    sms->click();
    EXPECT_TRUE(sms->isChecked());
    EXPECT_TRUE(processEventsUntil([&] { return settings().sendSMS(); }));

    desktop->settingsFile().setFailing(true);
    // The answer is scripted before the click, since the dialog opens while events are being
    // pumped below.
    dialogs.answerButton("OK");
    auto* email = find<QCheckBox>("sendEmailToggle");
    EXPECT_TRUE(email->isChecked());
    email->click();
    // The box follows the click straight away. It goes back only after the write has been refused
    // and the message has been answered.
    EXPECT_FALSE(email->isChecked());
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
    EXPECT_TRUE(email->isChecked());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QString::fromStdString(desktop->settingsFile().error())));
    desktop->settingsFile().setFailing(false);
    EXPECT_TRUE(settings().sendEmail());
}

// k1 has a request waiting and k2 has none, so one push covers both routes: an immediate reply and
// a command kept until the kiosk asks.
TEST_F(ScreensFlowSectionTest, PushStoresTheNineKeysAndReachesOnlineKiosks) {
    // A number among the texts: the editor starts from an empty fleet, the store keeps the key.
    start({{"taxConfig", "{\"rate\":1}"}, {"customKey", 30}});
    storeTheme("T");
    open();
    testing::LogCapture log;
    report("k1");
    report("k2");
    // k1 waits on a long poll; k2 does not poll.
    testing::LoopbackClient poll(desktop->port());
    // Connection: close makes the server end the connection after its reply, which is what
    // readUntilClosed() below waits for.
    poll.send("GET /kioskcommands?kioskId=k1&wait=20 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    auto center = desktop->context().services->commandCenter;
    // Without this wait the push could run before the server has registered the poll, and k1's
    // command would be queued instead of sent as a reply.
    ASSERT_TRUE(processEventsUntil([&] { return center->waitingCount() == 1; }));

    find<QCheckBox>("keypadLettersToggle")->setChecked(true);
    retype(find<QLineEdit>("idleTimeoutField"), " 4x");
    retype(find<QLineEdit>("idleCountdownField"), "");
    // An unsaved theme edit is made on purpose: the push must neither save it nor throw it away,
    // which the check on unsaved changes confirms at the end.
    Theme edited = tab->model().draft();
    edited.welcomeTitle = "Unsaved";
    tab->model().setDraft(edited);
    EXPECT_EQ(pushAndWait(), "Pushed to 2 kiosks");
    ASSERT_TRUE(log.waitFor("FLEET screens settings pushed to k1, k2"));

    const KioskSettings fleet = settings().fleetSettings();
    // The push merges into what was stored: taxConfig stays and the number 30 is read back as the
    // text "30". The idle texts are kept exactly as typed, even " 4x" and the empty one. There is
    // no kioskMode because no mode was chosen.
    EXPECT_EQ(fleet, (KioskSettings{{"taxConfig", "{\"rate\":1}"},
                                    {"customKey", "30"},
                                    {"emailCaptureMode", "false"},
                                    {"contactCaptureType", "email"},
                                    {"skipOrderSummary", "false"},
                                    {"heroOnlyMode", "false"},
                                    {"scanOnlyCodeEntry", "false"},
                                    {"keypadDefaultLetters", "true"},
                                    {"idleTimeoutSeconds", " 4x"},
                                    {"idleCountdownSeconds", ""}}));

    const auto reply = testing::ParsedReply::parse(poll.readUntilClosed().value_or(""));
    ASSERT_TRUE(reply);
    // Built from the stored fleet, so a kiosk must receive the full set, including keys this
    // section does not edit, and not just the ones that changed.
    json settingsJson = json::object();
    for (const auto& [key, value] : fleet) settingsJson[key] = value;
    EXPECT_EQ(json::parse(reply->body),
              (json{{"command", {{"settings", settingsJson}, {"type", "applySettings"}}}, {"success", true}}));
    EXPECT_TRUE(log.waitFor("COMMAND pushed to k1: applySettings"));
    EXPECT_TRUE(log.waitFor("COMMAND queued for k2: applySettings"));
    const auto next = center->takePending("k2");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->settings, fleet);
    // The log may name the kiosks and the command, but the values of the settings must stay out of
    // it.
    EXPECT_EQ(log.text().find("{\"rate\":1}"), std::string::npos);

    EXPECT_TRUE(tab->model().hasUnsavedChanges());
    // Email and SMS delivery are separate settings, and a push must not write them as a side
    // effect.
    EXPECT_FALSE(settings().store().get("sendEmail").has_value());
    EXPECT_FALSE(settings().store().get("sendSMS").has_value());
}

TEST_F(ScreensFlowSectionTest, DontManageRemovesAStoredModeAndAnotherModeIsStored) {
    start({{"kioskMode", "themed"}});
    storeTheme("T");
    open();
    choose("kioskModePicker", "Don't manage \u2014 leave each kiosk's own");
    EXPECT_EQ(pushAndWait(), "Saved (no kiosks online)");
    // The key has to be absent, not empty, so that a push sends the kiosks no mode at all.
    EXPECT_EQ(settings().fleetSettings().count("kioskMode"), 0u);
    choose("kioskModePicker", "Standalone (offline / print-direct)");
    pushAndWait();
    EXPECT_EQ(settings().fleetSettings().at("kioskMode"), "standalone");
}

// Tests both sides of the limit: at 120 seconds the kiosk is already offline, at 119 it is still
// online.
TEST_F(ScreensFlowSectionTest, OnlineMeansReportedLessThanTwoMinutesAgo) {
    start();
    storeTheme("T");
    open();
    testing::LogCapture log;
    const std::vector<std::pair<std::chrono::seconds, std::string>> cases{
        {std::chrono::seconds(120), "Saved (no kiosks online)"},
        {std::chrono::seconds(119), "Pushed to 1 kiosk"},
    };
    for (const auto& [age, result] : cases) {
        sessionAged("k1", age);
        EXPECT_EQ(pushAndWait().toStdString(), result) << age.count();
    }
    // The log line is written once for two pushes, so the push that found no kiosk online did not
    // log one.
    EXPECT_EQ(log.count("FLEET screens settings pushed to k1"), 1);
}

// Without the application state the editor has no list of sessions, so the result is a plain
// "Saved" with no count of kiosks, and no command is queued even for a kiosk that is online.
TEST_F(ScreensFlowSectionTest, AnEditorWithoutApplicationStateSavesAndSaysSaved) {
    start();
    storeTheme("T");
    open(false);
    testing::LogCapture log;
    report("k1");  // online, though this editor cannot know of it
    find<QCheckBox>("keypadLettersToggle")->setChecked(true);
    EXPECT_EQ(pushAndWait(), "Saved");
    EXPECT_EQ(settings().fleetSettings().at("keypadDefaultLetters"), "true");
    EXPECT_FALSE(desktop->context().services->commandCenter->takePending("k1"));
    EXPECT_EQ(log.count("FLEET screens settings pushed"), 0);
}

// Storing comes before sending: when the write is refused, the error text becomes the result and
// the online kiosk gets no command.
TEST_F(ScreensFlowSectionTest, ARefusedStoreShowsItsTextAndSendsNothing) {
    start();
    storeTheme("T");
    open();
    report("k1");
    desktop->settingsFile().setFailing(true);
    EXPECT_EQ(pushAndWait().toStdString(), desktop->settingsFile().error());
    desktop->settingsFile().setFailing(false);
    EXPECT_FALSE(desktop->context().services->commandCenter->takePending("k1"));
    // The refused values must not stay in memory either, or the application would act on settings
    // that the file does not hold.
    EXPECT_EQ(settings().fleetSettings().count("emailCaptureMode"), 0u);
}

}  // namespace mevo::screens_flow_section_test
