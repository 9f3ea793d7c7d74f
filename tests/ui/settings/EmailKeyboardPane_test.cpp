/*
 * Drives the e-mail keyboard pane inside a settings window and checks both what its widgets show
 * and what reaches the settings store. A test opens the window with chosen stored settings, edits
 * through the fixture's finders, presses the pane's own Save and reads the raw stored values back,
 * once also through the served status reply. Edits set a widget and then emit the signal that Qt
 * raises for a user's action. openPane has to run first, because the finders go through the pane
 * pointer it sets.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "state/MailDomainLists.h"
#include "support/LogCapture.h"
#include "ui/settings/ConfigurationModel.h"
#include "ui/settings/EmailKeyboardPane.h"
#include "ui/settings/SettingsWindowHost.h"

namespace mevo::email_keyboard_pane_test {

using nlohmann::json;
using testing::processEventsUntil;
using Texts = std::vector<std::string>;

class EmailKeyboardPaneTest : public testing::SettingsWindowHost {
public:  // the table's edits drive the pane through these
    // Null until openPane has run; each further openPane points it at the page of the newest
    // window.
    EmailKeyboardPane* pane = nullptr;

    // Sets a member instead of returning the pane, because ASSERT_NE leaves by a bare return and
    // so compiles only in a void function.
    void openPane(json settings = json::object()) {
        open(SettingsPane::emailDomains, std::move(settings));
        pane = qobject_cast<EmailKeyboardPane*>(view->page(SettingsPane::emailDomains));
        ASSERT_NE(pane, nullptr);
        // Keeps the "Saved" notice short: save() waits for an earlier notice to go, and one test
        // waits for it to vanish.
        pane->setSavedShownFor(200);
    }
    template <typename T>
    T* inPane(const char* name) const {
        return pane->findChild<T*>(name);
    }
    // findChild matches object names, so a section is found only while its object name equals the
    // title given here.
    QGroupBox* section(const char* title) const { return inPane<QGroupBox>(title); }
    // Null when no button carries exactly this text. The tests use the result straight away, so
    // their texts must follow the pane's wording to the letter, dash included.
    QAbstractButton* choice(const char* group, const QString& text) const {
        for (auto* button : inPane<QButtonGroup>(group)->buttons()) {
            if (button->text() == text) return button;
        }
        return nullptr;
    }
    QListWidget* order() const { return inPane<QListWidget>("domainOrderList"); }
    // Reads the rows from the top down, so a comparison covers the order as well as the entries.
    Texts listed() const {
        Texts texts;
        for (int row = 0; row < order()->count(); ++row) texts.push_back(order()->item(row)->text().toStdString());
        return texts;
    }
    QLineEdit* custom(int which) const { return inPane<QLineEdit>(which == 1 ? "customDomain1" : "customDomain2"); }
    // As typed (a tab key would move the focus instead).
    void type(QLineEdit* field, const QString& text) {
        // setText raises textChanged but not textEdited, which Qt keeps for the user's own edits.
        // Without the emit below, code listening for textEdited would miss the change.
        field->setText(text);
        Q_EMIT field->textEdited(text);
    }
    void pickRegion(const char* label) {
        auto* picker = inPane<QComboBox>("regionPicker");
        const int index = picker->findText(label);
        // setCurrentIndex does not raise activated, which stands for a user's pick, so it is
        // emitted by hand. The index is set first, so a slot that reads the picker already sees
        // the new region.
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }
    QWidget* saved() const { return inPane<QWidget>("SavedLabel"); }
    QLabel* saveError() const { return inPane<QLabel>("emailKeyboardSaveError"); }
    // The pane's own Save; whether it said "Saved".
    bool save() {
        // The notice of an earlier Save goes first, so the answer waited for is this one's.
        processEventsUntil([&] { return !saved()->isVisible(); });
        // Has to exist before the click. The notice is shown only briefly and may be gone again
        // when the wait looks, so its showings are counted instead of its visibility read.
        const testing::ShowCount shown(saved());
        inPane<QPushButton>("emailKeyboardSaveButton")->click();
        // Either outcome ends the wait, so a refused write is answered once the error shows
        // instead of at the time limit.
        processEventsUntil([&] { return shown.count() > 0 || saveError()->isVisible(); });
        return shown.count() > 0;
    }
    // Shown again after another pane, as staff come back to it.
    void showAgain() {
        // The detour hides the pane, so that selecting it again is a fresh show which fills the
        // fields from the store.
        view->selectPane(SettingsPane::photos);
        view->selectPane(SettingsPane::emailDomains);
    }
    // An absent key becomes JSON null, so it fails a comparison with an expected text or number
    // just as a wrong value would.
    json stored(const char* key) { return appSettings().value(key).value_or(json()); }
    Texts storedList(const char* key) {
        // Lists are stored as JSON text inside a string value, hence the second parse. A value
        // that is no string gives a marker that cannot be mistaken for an empty list.
        const auto text = stored(key);
        return text.is_string() ? json::parse(text.get<std::string>()).get<Texts>() : Texts{"(absent)"};
    }
};

TEST_F(EmailKeyboardPaneTest, AFreshStoreSavesDynamicInOneWriteWithoutAStaticOrder) {
    openPane();
    EXPECT_TRUE(choice("orderModeChoices", "Dynamic \u2014 sorts by tap frequency")->isChecked());
    EXPECT_EQ(inPane<QComboBox>("regionPicker")->currentText(), "United States");
    EXPECT_FALSE(section("Layout")->isVisible());
    EXPECT_FALSE(section("Domain order \u2014 drag to reorder")->isVisible());
    EXPECT_EQ(custom(1)->text(), "");
    EXPECT_EQ(custom(1)->placeholderText(), "@example.com");

    // Read right before the save, so that the difference counts the save's writes alone. Four keys
    // are checked below, yet the revision may rise by one only.
    const auto revision = appSettings().revision();
    ASSERT_TRUE(save());
    EXPECT_EQ(appSettings().revision(), revision + 1) << "one write";
    EXPECT_EQ(stored("domainOrderMode"), "dynamic");
    EXPECT_EQ(stored("domainColumns"), 2);
    EXPECT_EQ(stored("domainRegion"), "us");
    // An empty list is still written, as the text "[]"; the static order, by contrast, stays
    // absent altogether.
    EXPECT_EQ(stored("domainCustomDomains"), "[]");
    EXPECT_FALSE(appSettings().value("domainStaticOrder"));
    EXPECT_TRUE(processEventsUntil([&] { return !saved()->isVisible(); })) << "Saved goes again";
}

TEST_F(EmailKeyboardPaneTest, ADraggedStaticOrderReachesTheKiosksAndARegionChangeResetsIt) {
    openPane({{"domainOrderMode", "static"}});
    EXPECT_TRUE(section("Layout")->isVisible());
    EXPECT_TRUE(section("Domain order \u2014 drag to reorder")->isVisible());
    const Texts us = mailDomainList("us");
    ASSERT_EQ(listed(), us);
    EXPECT_TRUE(order()->dragEnabled());
    EXPECT_EQ(order()->dragDropMode(), QAbstractItemView::InternalMove);

    // What the list's own drag does: its model moves the row.
    ASSERT_TRUE(order()->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    Texts dragged = us;
    // Row 2 moved to the top turns a, b, c, d into c, a, b, d. Rotating the first three entries so
    // that the third comes first gives the same.
    std::rotate(dragged.begin(), dragged.begin() + 2, dragged.begin() + 3);
    ASSERT_EQ(listed(), dragged);
    // The move alone updates the model; Save only carries that order on to the store.
    EXPECT_EQ(view->model().fields().domainStaticOrder, dragged);
    ASSERT_TRUE(save());
    EXPECT_EQ(storedList("domainStaticOrder"), dragged);
    // Fetches the order as the server hands it out, which shows that a save takes effect in the
    // running core and not just in the store.
    const auto status = json::parse(desktop->getBody("/status"));
    EXPECT_EQ(status["domainConfig"]["domains"], json(dragged));
    EXPECT_EQ(status["domainConfig"]["mode"], "static");

    pickRegion("United Kingdom");
    // The pick replaces the dragged order at once, before any save; the next save then overwrites
    // the stored one too.
    EXPECT_EQ(listed(), mailDomainList("uk"));
    ASSERT_TRUE(save());
    EXPECT_EQ(storedList("domainStaticOrder"), mailDomainList("uk"));
    EXPECT_EQ(stored("domainRegion"), "uk");
}

// The keyboard's drag: Alt+Down and Alt+Up move the current domain, the list keeps it current.
TEST_F(EmailKeyboardPaneTest, AltArrowsMoveTheCurrentDomainAsADragWould) {
    openPane({{"domainOrderMode", "static"}});
    const Texts us = mailDomainList("us");
    // The rotate below reaches begin() + 3, and two steps down from row 0 need a row 2.
    ASSERT_GE(us.size(), 3u);
    order()->setFocus();
    order()->setCurrentRow(0);
    QTest::keyClick(order(), Qt::Key_Down, Qt::AltModifier);
    // Moves the same domain a second time only if the list kept it current after the first press.
    QTest::keyClick(order(), Qt::Key_Down, Qt::AltModifier);
    Texts moved = us;
    // Two steps down turn a, b, c into b, c, a. The step up that follows swaps the last two of
    // these, giving b, a, c.
    std::rotate(moved.begin(), moved.begin() + 1, moved.begin() + 3);
    EXPECT_EQ(listed(), moved);
    EXPECT_EQ(order()->currentRow(), 2);
    QTest::keyClick(order(), Qt::Key_Up, Qt::AltModifier);
    std::swap(moved[1], moved[2]);
    EXPECT_EQ(listed(), moved);
    EXPECT_EQ(view->model().fields().domainStaticOrder, moved);
    // At the top nothing moves further.
    order()->setCurrentRow(0);
    QTest::keyClick(order(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(listed(), moved);
    ASSERT_TRUE(save());
    EXPECT_EQ(storedList("domainStaticOrder"), moved);
}

// Two columns, which a fresh store has, put 6 domains on page 1, and one column puts 4. Both
// captions have to follow the click itself, before any save.
TEST_F(EmailKeyboardPaneTest, BothCaptionsStateThePageSizeOfTheColumns) {
    openPane({{"domainOrderMode", "static"}});
    auto* layout = inPane<QLabel>("layoutCaption");
    auto* footer = inPane<QLabel>("orderFooter");
    EXPECT_EQ(layout->text(), "Page 1 shows the first 6 domains; page 2 shows the rest.");
    EXPECT_TRUE(footer->text().startsWith("First 6 domains appear on page 1; the rest on page 2."));
    choice("columnChoices", "1 column")->click();
    EXPECT_EQ(layout->text(), "Page 1 shows the first 4 domains; page 2 shows the rest.");
    EXPECT_EQ(footer->text(), "First 4 domains appear on page 1; the rest on page 2. Changing the region resets this "
                              "list to the region's defaults.");
    ASSERT_TRUE(save());
    EXPECT_EQ(stored("domainColumns"), 1);
}

TEST_F(EmailKeyboardPaneTest, StoredValuesAreNormalisedOrKeptAsTheyShouldBe) {
    // The stored form of a list, used as the input and as the expected value, so the arranged
    // order must come back character for character.
    const json arranged = json(Texts{"@z.example", "@y.example"}).dump();
    struct Case {
        const char* what;
        json settings;
        // An edit reaches the helpers through a reference to the fixture. A test body belongs to a
        // derived class and could not use protected members that way, which is why they are
        // public.
        std::function<void(EmailKeyboardPaneTest&)> edit;
        const char* key;
        json expected;
    };
    const auto none = [](EmailKeyboardPaneTest&) {};
    const std::vector<Case> cases{
        {"three customs show and save two",
         {{"domainCustomDomains", R"(["@a.example","@b.example","@c.example"])"}}, none, "domainCustomDomains",
         R"(["@a.example","@b.example"])"},
        {"columns 3 saves 2", {{"domainColumns", 3}}, none, "domainColumns", 2},
        {"an unknown region is written back", {{"domainRegion", "fr"}}, none, "domainRegion", "fr"},
        {"dynamic keeps the arranged order",
         {{"domainOrderMode", "static"}, {"domainStaticOrder", arranged}},
         [](EmailKeyboardPaneTest& t) { t.choice("orderModeChoices", "Dynamic \u2014 sorts by tap frequency")->click(); },
         "domainStaticOrder", arranged},
        {"custom domains trimmed of spaces and tabs, empties dropped", json::object(),
         [](EmailKeyboardPaneTest& t) {
             // Spaces and tabs alone trim to nothing, so this entry is dropped and only the second
             // field's domain is stored.
             t.type(t.custom(1), " \t ");
             t.type(t.custom(2), " @a.example\t");
         },
         "domainCustomDomains", R"(["@a.example"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openPane(c.settings);
        c.edit(*this);
        ASSERT_TRUE(save());
        EXPECT_EQ(stored(c.key), c.expected);
    }
    // The last case's window is still open here. Its save stored one trimmed domain from the
    // second field while the field kept its spaces; after the reload that domain fills the first
    // field and the second is empty.
    EXPECT_EQ(custom(2)->text(), " @a.example\t") << "the field keeps what was typed";
    showAgain();
    EXPECT_EQ(custom(1)->text(), "@a.example");
    EXPECT_EQ(custom(2)->text(), "");
}

TEST_F(EmailKeyboardPaneTest, AnUnknownRegionSelectsNothingAndListsTheUnitedStates) {
    openPane({{"domainRegion", "fr"}, {"domainOrderMode", "static"}});
    // Index -1 is Qt's "no choice". The list still needs domains to show, so it falls back to the
    // United States without the picker claiming that region.
    EXPECT_EQ(inPane<QComboBox>("regionPicker")->currentIndex(), -1);
    EXPECT_EQ(listed(), mailDomainList("us"));
}

TEST_F(EmailKeyboardPaneTest, ShowingThePaneAgainDropsUnsavedEdits) {
    openPane();
    type(custom(1), "@typed.example");
    choice("orderModeChoices", "Static \u2014 you set the order")->click();
    EXPECT_TRUE(section("Layout")->isVisible());
    showAgain();
    EXPECT_EQ(custom(1)->text(), "");
    EXPECT_FALSE(section("Layout")->isVisible());
    // Showing the pane again throws the edit away instead of saving it, so the mode is still
    // absent from the store.
    EXPECT_FALSE(appSettings().value("domainOrderMode")) << "the window's Save is not this pane's";
}

TEST_F(EmailKeyboardPaneTest, ARefusedWriteSaysNotSavedLogsOnceAndKeepsTheTyping) {
    openPane();
    testing::LogCapture log;
    desktop->settingsFile().setFailing(true);
    type(custom(1), "@kept.example");
    EXPECT_FALSE(save());
    EXPECT_TRUE(saveError()->isVisible());
    EXPECT_EQ(saveError()->text(), "Not saved \u2014 see the log");
    // The line may reach the log after the label has appeared, so the test waits for it before
    // counting.
    EXPECT_TRUE(log.waitFor("ERROR SETTINGS e-mail keyboard could not be saved: "));
    EXPECT_EQ(log.count("ERROR SETTINGS"), 1) << log.text();
    EXPECT_EQ(custom(1)->text(), "@kept.example");
    EXPECT_FALSE(appSettings().value("domainCustomDomains"));

    // Nothing is typed again from here on: the text kept through the failure is what the second
    // save stores.
    desktop->settingsFile().setFailing(false);
    ASSERT_TRUE(save());
    EXPECT_FALSE(saveError()->isVisible());
    EXPECT_EQ(stored("domainCustomDomains"), R"(["@kept.example"])");
}

}  // namespace mevo::email_keyboard_pane_test
