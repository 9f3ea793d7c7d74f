/*
 * Exercises the whole tab through its widgets: picker, section bar, save controls, keyboard
 * shortcut and dialogs, and compares what they show with the model, the settings and the stored
 * files. A test usually stores its themes, calls open and then acts through helpers that settle
 * the tab before anything is checked. Dialog answers are scripted before the action that raises
 * the dialog, and the messages asked are inspected afterwards. Entering Styling raises a one-time
 * notice, so tests not about that notice mark it as seen before opening.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "ui/common/ContentUnavailable.h"
#include "ui/common/PaneWidgets.h"
#include "ui/PaneFactories.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/InspectorColumn.h"
#include "ui/support/AccessibilityWalk.h"
#include "ui/support/ShowCount.h"
#include "ui/themebuilder/ThemeBuilderTabFixture.h"

namespace mevo {
namespace theme_builder_tab_test {

using nlohmann::json;
using testing::processEventsUntil;

class ThemeBuilderTabTest : public ::testing::Test, protected testing::ThemeBuilderTabFixture {
protected:
    QComboBox* picker() { return find<QComboBox>("themePicker"); }
    // Adds " [active]" to rows whose active role is set, so one list comparison covers the order,
    // the names and the mark.
    QStringList pickerItems() {
        QStringList out;
        for (int row = 0; row < picker()->count(); ++row) {
            const bool active = picker()->itemData(row, ThemeBuilderTab::kActiveThemeRole).toBool();
            out << picker()->itemText(row) + (active ? " [active]" : "");
        }
        return out;
    }
    void choose(const std::string& name) {
        const int row = picker()->findData(QString::fromStdString(name));
        ASSERT_GE(row, 0) << name;
        // Qt emits activated only for a user's choice, not when code sets the index, so it is
        // emitted by hand. That does not move the current row; the text checked afterwards is
        // whatever the tab has set.
        Q_EMIT picker()->activated(row);
        settle();
    }
    // Searches the whole subtree, so labels nested in inner widgets are found too.
    QStringList texts(QWidget* root) {
        QStringList out;
        for (auto* label : root->findChildren<QLabel*>()) out << label->text();
        return out;
    }
    // The buttons share one object name and come in bar order, which tests index: 0 is Styling and
    // 1 is Colors.
    std::vector<QToolButton*> sectionButtons() {
        std::vector<QToolButton*> out;
        for (auto* button : tab->findChildren<QToolButton*>("sectionButton")) out.push_back(button);
        return out;
    }
    void chooseSection(const QString& title) {
        // The section property tells the buttons apart. An unknown title fails the test but lets
        // it run on.
        for (auto* button : sectionButtons()) {
            if (button->property("section").toString() == title) {
                button->click();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no section button " << title.toStdString();
    }
    QWidget* editorPage() { return find<QStackedWidget>("editorStack")->currentWidget(); }
    std::size_t disclaimersAsked() {
        std::size_t count = 0;
        // Adds the comparison as 0 or 1, so other messages, such as a theme error, are not
        // counted.
        for (const auto& message : dialogs.messages()) count += message.title == "Advanced Theme Builder";
        return count;
    }
};

TEST_F(ThemeBuilderTabTest, AnEmptyIndexOffersNoPickerNoActivationAndNothingToSave) {
    open();
    EXPECT_TRUE(shown("noThemesText"));
    EXPECT_EQ(find<QLabel>("noThemesText")->text(), "No themes \u2014 create one in Styles and Theming \u2192 Themes & Schedules");
    EXPECT_FALSE(shown("themePicker"));
    EXPECT_FALSE(shown("activeMark"));
    // The controls that need a theme are hidden, while Save and Discard are only checked for being
    // disabled.
    EXPECT_FALSE(shown("setActiveButton"));
    EXPECT_FALSE(find<QPushButton>("saveButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("discardButton")->isEnabled());
    auto* content = find<QStackedWidget>("themeBuilderContent");
    EXPECT_EQ(content->currentWidget()->objectName(), "noThemes");
    EXPECT_TRUE(texts(content->currentWidget()).contains("No themes yet"));
    EXPECT_TRUE(texts(content->currentWidget())
                    .contains("Create and manage themes in Styles and Theming \u2192 Themes & Schedules."));
    EXPECT_FALSE(shown("sectionBar"));
}

TEST_F(ThemeBuilderTabTest, TheFirstThemeIsSelectedAndSetActiveMovesTheMark) {
    store("B", "Bravo");
    store("A", "Alpha");
    // The active theme is the second in the index, so the selection of B shows that the tab opens
    // on the first entry and not on the active one.
    service->setActiveTheme(std::string("A"));
    open();
    EXPECT_EQ(tab->model().selectedName(), "B");
    EXPECT_EQ(picker()->currentText(), "Bravo");
    EXPECT_EQ(pickerItems(), (QStringList{"Bravo", "Alpha [active]"}));
    EXPECT_FALSE(shown("activeMark"));
    EXPECT_TRUE(shown("setActiveButton"));

    click("setActiveButton");
    EXPECT_EQ(service->activeThemeName(), "B");
    EXPECT_TRUE(shown("activeMark"));
    // The mark and the button exclude each other: once the selected theme is active, there is
    // nothing left to activate.
    EXPECT_FALSE(shown("setActiveButton"));
    EXPECT_EQ(pickerItems(), (QStringList{"Bravo [active]", "Alpha"}));
}

TEST_F(ThemeBuilderTabTest, SevenSectionButtonsInBarOrderWithColorsFirstShown) {
    store("A", "Alpha");
    open();
    QStringList titles;
    for (auto* button : sectionButtons()) titles << button->property("section").toString();
    EXPECT_EQ(titles, (QStringList{"Styling", "Colors", "Copy & Text", "Screens & Flow", "Media & Artwork",
                                   "Package Graphics", "Package Presentation"}));
    // Styling is first in the bar, but the tab opens on Colors, the second button.
    EXPECT_TRUE(sectionButtons()[1]->isChecked());
    ASSERT_NE(tab->editor(), nullptr);
    EXPECT_EQ(tab->editor()->section(), ThemeBuilderSection::colors);
    EXPECT_EQ(editorPage(), tab->editor());
}

// A screen reader toggles a section button without a click: the editor follows, one button
// stays checked.
TEST_F(ThemeBuilderTabTest, TheSectionBarsAccessibleToggleShowsTheSection) {
    store("A", "Alpha");
    open();
    QToolButton* copy = nullptr;
    for (auto* button : sectionButtons()) {
        if (button->property("section").toString() == "Copy & Text") copy = button;
    }
    ASSERT_NE(copy, nullptr);
    // Goes through the accessibility interface and not through click, so the tab must react to the
    // change of the checked state itself.
    ASSERT_TRUE(testing::doAccessibleAction(*copy, QAccessibleActionInterface::toggleAction()));
    settle();
    EXPECT_EQ(tab->selectedSection(), ThemeBuilderSection::copyAndText);
    ASSERT_NE(tab->editor(), nullptr);
    EXPECT_EQ(tab->editor()->section(), ThemeBuilderSection::copyAndText);
    int checked = 0;
    // Counts over the whole bar, because checking only the new button would miss an old one left
    // checked.
    for (auto* button : sectionButtons()) checked += button->isChecked();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(copy->isChecked());
}

TEST_F(ThemeBuilderTabTest, ChoosingAnotherThemeWithUnsavedEditsAsksFirst) {
    store("A", "Alpha");
    store("B", "Bravo");
    open();
    ASSERT_EQ(tab->model().selectedName(), "A");
    editWelcomeTitle("Edited");
    EXPECT_TRUE(shown("unsavedChanges"));

    // Queued before the choice, because the question is raised while choose runs.
    dialogs.answerButton("Cancel");
    choose("B");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "Discard unsaved changes?");
    EXPECT_EQ(dialogs.messages()[0].text, "You have edits to \"Alpha\" that haven't been saved.");
    // Cancel keeps everything: the selection, the picker's text and the edited draft.
    EXPECT_EQ(tab->model().selectedName(), "A");
    EXPECT_EQ(picker()->currentText(), "Alpha");
    EXPECT_EQ(tab->model().draft().welcomeTitle, "Edited");

    // The selected theme itself: nothing happens, nothing is asked.
    choose("A");
    // The count is still 1, so no second question was asked.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(tab->model().draft().welcomeTitle, "Edited");

    dialogs.answerButton("Discard");
    choose("B");
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(tab->model().selectedName(), "B");
    EXPECT_EQ(picker()->currentText(), "Bravo");
    EXPECT_FALSE(tab->model().hasUnsavedChanges());
    // Discarding dropped only the draft; the stored theme still has the default title.
    EXPECT_EQ(stored("A").welcomeTitle, "Welcome");
}

TEST_F(ThemeBuilderTabTest, CtrlSSavesOnlyUnsavedEditsAndTheSavedBadgeComesAndGoes) {
    store("A", "Alpha");
    open();
    tab->activateWindow();
    // Shortcuts reach only the active window, so the test waits for activation before it sends
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    // Taken before the first key press, to show that saving without edits leaves the folder as it
    // was.
    const std::string before = folderState("A");

    // The badge may appear and vanish again while settle runs, so its showings are counted; a look
    // at its visibility afterwards could miss it.
    const testing::ShowCount saved(tab->findChild<QWidget*>("SavedLabel"));
    QTest::keyClick(tab.get(), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(folderState("A"), before);
    EXPECT_EQ(saved.count(), 0);

    editWelcomeTitle("Saved by keyboard");
    QTest::keyClick(tab.get(), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(stored("A").welcomeTitle, "Saved by keyboard");
    EXPECT_FALSE(tab->model().hasUnsavedChanges());
    EXPECT_FALSE(find<QPushButton>("saveButton")->isEnabled());
    EXPECT_TRUE(processEventsUntil([&] { return saved.count() > 0; }));
    EXPECT_TRUE(processEventsUntil([&] { return !shown("SavedLabel"); }));
}

TEST_F(ThemeBuilderTabTest, TheDisclaimerComesWithStylingUntilGotItIsStored) {
    store("A", "Alpha");
    open();
    // A refused write: the error shows and the notice comes again.
    settingsFile.setFailing(true);
    // Two dialogs follow each other here: the notice, answered with "Got it", then the error about
    // the refused write, answered with "OK".
    dialogs.answerButton("Got it").answerButton("OK");
    chooseSection("Styling");
    // The dialogs may come after chooseSection returns, so the test waits until both answers have
    // been used.
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
    settle();
    EXPECT_EQ(editorPage()->objectName(), "AdvancedThemeBuilder");
    EXPECT_EQ(disclaimersAsked(), 1u);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].title, "Theme error");
    EXPECT_TRUE(dialogs.messages()[1].text.contains(QString::fromStdString(settingsFile.error())));
    EXPECT_FALSE(settings->themeBuilderAdvancedDisclaimerSeen());

    settingsFile.setFailing(false);
    chooseSection("Colors");
    // The refused write left the flag unset, so going to Colors and back raises the notice a
    // second time. This time the answer can be stored.
    dialogs.answerButton("Got it");
    chooseSection("Styling");
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
    EXPECT_EQ(disclaimersAsked(), 2u);
    EXPECT_EQ(dialogs.messages()[2].text.toStdString().rfind("Advanced mode replaces parts", 0), 0u);
    ASSERT_TRUE(processEventsUntil([&] { return settings->themeBuilderAdvancedDisclaimerSeen(); }));
    // The flag in memory is set before the file is sure to be written; the flush makes the file
    // ready to read.
    writer->flush();
    EXPECT_EQ(json::parse(readFile(home.paths().settingsFile()).value())["themeBuilderAdvancedDisclaimerSeen"], true);

    chooseSection("Colors");
    chooseSection("Styling");
    QCoreApplication::processEvents();
    // Still 2: coming back to Styling no longer asks.
    EXPECT_EQ(disclaimersAsked(), 2u);

    // A new tab has no memory of the old one, so the absence of a third notice comes from the
    // stored setting.
    tab.reset();
    open();
    chooseSection("Styling");
    QCoreApplication::processEvents();
    EXPECT_EQ(disclaimersAsked(), 2u);
}

TEST_F(ThemeBuilderTabTest, TheStylingJumpSelectsStylingAndTheScreenRequestIsTaken) {
    store("A", "Alpha");
    settings->setThemeBuilderAdvancedDisclaimerSeen(true);
    open();
    ASSERT_NE(tab->editor(), nullptr);
    // The jump starts in the editor, passes through the model as a requested screen key and ends
    // in the Styling view.
    tab->editor()->navigateToStyling("codeEntry");
    settle();
    EXPECT_EQ(tab->selectedSection(), ThemeBuilderSection::styling);
    EXPECT_TRUE(sectionButtons()[0]->isChecked());
    // The request must be cleared once taken, or it could be applied again on a later visit to
    // Styling.
    EXPECT_FALSE(tab->model().requestedStylingScreenKey().has_value());
    auto* styling = tab->styling();
    ASSERT_NE(styling, nullptr);
    EXPECT_EQ(editorPage(), styling);
    EXPECT_EQ(styling->selection().screenKey(), "codeEntry");
    EXPECT_EQ(disclaimersAsked(), 0u);
}

TEST_F(ThemeBuilderTabTest, OneEditorServesSectionsAndThemesUntilStylingShows) {
    store("A", "Alpha");
    store("B", "Bravo");
    settings->setThemeBuilderAdvancedDisclaimerSeen(true);
    settings->updateFleetSettings([](KioskSettings& fleet) { fleet["kioskMode"] = "first"; });
    open();
    // A QPointer turns null when its object is destroyed, which lets the test see the end of this
    // editor without touching freed memory.
    const QPointer<ThemeBuilderEditor> first(tab->editor());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state().fleet.kioskMode, "first");
    // Typed state that is in neither the theme nor the settings; it shows whether the editor was
    // kept or rebuilt.
    first->state().newBundleName = "Typed";

    // Changed after the editor took its start state. An editor that is kept goes on showing
    // "first"; one built later shows "second".
    settings->updateFleetSettings([](KioskSettings& fleet) { fleet["kioskMode"] = "second"; });
    chooseSection("Copy & Text");
    choose("B");
    ASSERT_EQ(tab->model().selectedName(), "B");
    EXPECT_EQ(tab->editor(), first.data());
    EXPECT_EQ(first->section(), ThemeBuilderSection::copyAndText);
    EXPECT_EQ(first->state().fleet.kioskMode, "first");
    EXPECT_EQ(first->state().newBundleName, "Typed");

    // Going through Styling ends the first editor, so the section chosen next gets a new one with
    // fresh state.
    chooseSection("Styling");
    chooseSection("Package Graphics");
    ASSERT_NE(tab->editor(), nullptr);
    EXPECT_NE(tab->editor(), first.data());
    // Objects given to deleteLater are destroyed only when their DeferredDelete event is handled,
    // so it is sent here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(tab->editor()->state().fleet.kioskMode, "second");
    EXPECT_EQ(tab->editor()->state().newBundleName, "");
    EXPECT_EQ(tab->editor()->section(), ThemeBuilderSection::packageGraphics);
}

TEST_F(ThemeBuilderTabTest, ThePaneTableBuildsTheTabOnlyWithAThemeStore) {
    auto withStore = paneFactory(SidebarSection::themeBuilder)(context());
    EXPECT_EQ(withStore->objectName(), "ThemeBuilderTab");
    auto without = context();
    // The same context without a store must still give a pane, just not this tab.
    without.services.themes = nullptr;
    EXPECT_NE(paneFactory(SidebarSection::themeBuilder)(without)->objectName(), "ThemeBuilderTab");
}

// Edits made in the Styling panels show on the tab's own save controls, and the tab's Discard
// puts the stored values back into the open panel.
TEST_F(ThemeBuilderTabTest, StylingEditsShowAsUnsavedAndTheTabsDiscardPutsThemBack) {
    Theme theme = themebuilder::defaultTheme();
    // Three values of different kinds, edited below through a text field, a check box and a
    // slider. Each differs from what its edit sets, so a Discard that did nothing would be
    // noticed.
    theme.cartBarNote = "Cash only";
    theme.showStartOver = true;
    theme.packageSectionHeadingSize = 22;
    store("A", "Alpha", theme);
    settings->setThemeBuilderAdvancedDisclaimerSeen(true);
    open();
    chooseSection("Styling");
    AdvancedThemeBuilder* styling = tab->styling();
    ASSERT_NE(styling, nullptr);
    // Looked up anew on every call, because the panel can be rebuilt between the edit and the
    // check and a kept pointer could then dangle.
    const auto control = [&](const char* name) { return styling->inspector().panel()->findChild<QWidget*>(name); };

    struct Case {
        const char* section;
        std::function<void()> edit;
        // Runs after Discard and reads the control itself, not the model, since the open panel
        // must show the stored value again.
        std::function<void()> expectStored;
    };
    const std::vector<Case> cases{
        {"cartBar",
         [&] {
             auto* note = qobject_cast<QLineEdit*>(control("field_cartBarNote"));
             // Selecting all and pressing Backspace empties the field, so the typed text replaces
             // "Cash only" and is not added to it.
             note->selectAll();
             QTest::keyClick(note, Qt::Key_Backspace);
             QTest::keyClicks(note, "Card");
         },
         [&] { EXPECT_EQ(qobject_cast<QLineEdit*>(control("field_cartBarNote"))->text(), "Cash only"); }},
        {"cartBar", [&] { qobject_cast<QCheckBox*>(control("switch_showStartOver"))->click(); },
         [&] { EXPECT_TRUE(qobject_cast<QCheckBox*>(control("switch_showStartOver"))->isChecked()); }},
        {"packageHeading", [&] { qobject_cast<QSlider*>(control("slider_packageSectionHeadingSize"))->setValue(30); },
         [&] {
             EXPECT_EQ(qobject_cast<QSlider*>(control("slider_packageSectionHeadingSize"))->value(), 22);
             // The label beside the slider must follow it back: 22 shows as "22pt".
             EXPECT_EQ(qobject_cast<QLabel*>(control("value_packageSectionHeadingSize"))->text(), "22pt");
         }},
    };
    // The cases share one tab. Each ends with a Discard, and the checks before the next edit
    // confirm that it starts without unsaved changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        styling->selectScreen("preview");
        // Rows are addressed by a prefixed key, for example "section:cartBar".
        styling->clickRow(std::string("section:") + c.section);
        settle();
        EXPECT_FALSE(shown("unsavedChanges"));
        EXPECT_FALSE(find<QPushButton>("discardButton")->isEnabled());
        c.edit();
        settle();
        EXPECT_TRUE(shown("unsavedChanges"));
        EXPECT_TRUE(find<QPushButton>("saveButton")->isEnabled());
        // An ASSERT, because a click on a disabled button does nothing and the checks after it
        // would then fail for a misleading reason.
        ASSERT_TRUE(find<QPushButton>("discardButton")->isEnabled());
        click("discardButton");
        c.expectStored();
        EXPECT_FALSE(shown("unsavedChanges"));
        EXPECT_FALSE(tab->model().hasUnsavedChanges());
    }
}

}  // namespace theme_builder_tab_test
}  // namespace mevo
