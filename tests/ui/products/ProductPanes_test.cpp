/*
 * Exercises the add-ons and packages panes over package files, themes and settings on disk. A test
 * prepares the stores, opens a pane, lets its work settle, clicks segments or toggles, and then
 * reads the widgets, the list text or the settings file. The list text is what counts: toggles
 * show which packages it names, and a click rewrites it. Reads and saves finish through the event
 * loop, so results are waited for. The later tests follow saved lists into the server's status
 * reply and check what the factories give without services.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "ui/common/ContentUnavailable.h"
#include "ui/products/PluListForm.h"
#include "ui/products/ProductAddonsPane.h"
#include "ui/products/ProductPackagesPane.h"
#include "ui/products/ProductPaneFactories.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ShowCount.h"
#include "ui/themebuilder/ThemeBuilderTabFixture.h"

namespace mevo {
namespace product_panes_test {

using nlohmann::json;
using testing::processEventsUntil;
using namespace std::chrono_literals;

// The panes over a real theme store ("Spring", then "Winter"), a catalog whose Packages folder
// the test writes, and a settings file.
class ProductPanesTest : public ::testing::Test, protected testing::ThemeBuilderTabFixture {
protected:
    // Five files that make four toggles: three packages with a code, one without, and one whose
    // XML is cut off and can't be parsed.
    ProductPanesTest() {
        package("deluxe.xml", R"(<Package name="Deluxe" plucode="1234"/>)");
        package("prints.xml", R"(<Package name="Prints" plucode="5678"/>)");
        package("album.xml", R"(<Package name="Album" plucode="AB12"/>)");
        package("nocode.xml", R"(<Package name="Keepsake"/>)");
        package("broken.xml", "<Package name=\"Broken");
    }
    ~ProductPanesTest() override { pane.reset(); }

    void package(const std::string& file, const std::string& xml) {
        // Writes straight to the Packages folder, so a pane sees a new file at its next catalog
        // read.
        writeText(home.path() / "Base" / "Packages" / file, xml);
    }
    void themes() {
        store("Spring", "Spring");
        store("Winter", "Winter");
    }
    template <typename Pane>
    Pane* open(PaneContext made) {
        // The 50 ms timings keep the waits for timed labels short.
        auto built = std::make_unique<Pane>(made, nullptr, ProductPaneTimings{50ms, 50ms});
        Pane* typed = built.get();
        // This destroys the pane opened before, so a pointer from an earlier open() is dead from
        // here on. The returned pointer is borrowed; the fixture owns the pane.
        pane = std::move(built);
        pane->resize(1000, 700);
        pane->show();
        settlePane();
        return typed;
    }
    ProductAddonsPane* addons() { return open<ProductAddonsPane>(context()); }
    ProductPackagesPane* packages() { return open<ProductPackagesPane>(context()); }
    void settlePane() {
        // Work that ends can start more work through the event loop, so one idle moment proves
        // little; four rounds let such chains run out. The fatal assertion leaves this helper, not
        // the test that called it.
        for (int round = 0; round < 4; ++round) {
            ASSERT_TRUE(processEventsUntil([&] { return !pane->model().isWorking(); }));
            QCoreApplication::processEvents();
        }
    }
    // Clicks the sub-section's segment, as staff do.
    void choose(const QString& label) {
        // The click may raise the unsaved-changes question, so a test that expects it must queue
        // the dialog's answer before calling this.
        for (auto* segment : pane->findChild<QWidget*>("subSectionPicker")->findChildren<QToolButton*>("segment")) {
            if (segment->text() == label) {
                segment->click();
                settlePane();
                return;
            }
        }
        ADD_FAILURE() << "no segment " << label.toStdString();
    }
    QString checkedSegment() {
        for (auto* segment : pane->findChild<QWidget*>("subSectionPicker")->findChildren<QToolButton*>("segment")) {
            if (segment->isChecked()) return segment->text();
        }
        // An empty text means no segment is checked.
        return {};
    }
    QList<QCheckBox*> toggles() { return pane->findChildren<QCheckBox*>("packageToggle"); }
    QCheckBox* toggle(const QString& label) {
        // Compares the accessible name, for example "Deluxe (1234)". No match gives null, which a
        // test can use to show that a package is absent.
        for (auto* box : toggles()) {
            if (box->accessibleName() == label) return box;
        }
        return nullptr;
    }
    bool waitForToggles() {
        // Four of the five files written by the constructor parse; a test that adds a package
        // before the read needs another count.
        return processEventsUntil([&] { return toggles().size() == 4; });
    }
    bool shown(const char* name) {
        auto* widget = pane->findChild<QWidget*>(name);
        // Visibility is judged relative to the pane, so a widget on a hidden page counts as not
        // shown. A widget that doesn't exist counts the same.
        return widget && widget->isVisibleTo(pane.get());
    }
    QString page() { return pane->findChild<QStackedWidget*>("productContent")->currentWidget()->objectName(); }
    std::string listText() { return pane->listForm().text(); }
    void editDraft() {
        // Changes the draft through the model, without any editor control, which is enough to make
        // the theme count as edited.
        Theme draft = pane->model().draft();
        draft.checkoutNudgeText = "Edited";
        pane->model().setDraft(draft);
    }
    std::string storedSetting(const char* key) {
        // Pending writes go to disk first; without the flush the file could still hold the older
        // value. A missing key reads as "<absent>", which keeps it apart from a stored empty text.
        writer->flush();
        return json::parse(readFile(home.paths().settingsFile()).value()).value(key, "<absent>");
    }

    std::unique_ptr<ProductPane> pane;
};

TEST_F(ProductPanesTest, TogglesFollowTheListTextAndNameWhatMatchesNoPackage) {
    const QString note = "Also listed but not found in the Packages folder: ";
    const struct {
        std::string stored;
        QString flip;  // the toggle clicked; empty: none
        // Text that nobody touches stays as it was, blanks and repeats included. A click rewrites
        // it: switching off 1234 in " 1234, ,5678,1234" drops both copies and the blank entry and
        // leaves "5678", and switching on AB12 adds it at the end. Codes that match no package
        // survive the rewrite, so 7777 stays when 1234 goes.
        std::string text;
        // Listed in the order of the toggles, not of the text: AB12 is added last in the text but
        // Album comes first here.
        QStringList on;
        // Codes match by exact case, so "ab12" does not tick AB12 and lands in the note. Repeats
        // are named as often as they occur.
        QString unmatched;  // empty: no note
    } cases[] = {
        {" 1234, ,5678,1234", "", " 1234, ,5678,1234", {"Deluxe (1234)", "Prints (5678)"}, ""},
        {" 1234, ,5678,1234", "Deluxe (1234)", "5678", {"Prints (5678)"}, ""},
        {"1234,5678", "Album (AB12)", "1234, 5678, AB12", {"Album (AB12)", "Deluxe (1234)", "Prints (5678)"}, ""},
        {"ab12", "", "ab12", {}, "ab12"},
        {"1234, 7777, 7777", "", "1234, 7777, 7777", {"Deluxe (1234)"}, "7777, 7777"},
        {"1234, 7777", "Deluxe (1234)", "7777", {}, "7777"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored + " / " + c.flip.toStdString());
        // Stored before the pane opens, since the pane takes its text from the settings. An empty
        // optional means the write was accepted.
        ASSERT_EQ(settings->setAddonPlusText(c.stored), std::nullopt);
        addons();
        ASSERT_TRUE(waitForToggles());
        QStringList labels;
        for (auto* box : toggles()) labels << box->text();
        // The package without a code still gets a toggle, labelled with its name alone.
        EXPECT_EQ(labels, (QStringList{"Album (AB12)", "Deluxe (1234)", "Keepsake", "Prints (5678)"}))
            << "the file that does not parse is left out";
        auto* keepsake = toggle("Keepsake");
        EXPECT_FALSE(keepsake->isEnabled());
        EXPECT_EQ(keepsake->toolTip(), "This package has no PLU code, so kiosks can't match it.");
        EXPECT_EQ(toggle("Deluxe (1234)")->toolTip(), "Offer Deluxe (1234) as a suggested add-on.");
        // Clicked after the labels and tooltips are checked, so one pass covers both the opening
        // state and the change.
        if (!c.flip.isEmpty()) toggle(c.flip)->click();
        EXPECT_EQ(listText(), c.text);
        QStringList on;
        for (auto* box : toggles()) {
            if (box->isChecked()) on << box->accessibleName();
        }
        EXPECT_EQ(on, c.on);
        EXPECT_FALSE(keepsake->isChecked());
        // The note must be hidden, not just empty, when each code in the text has its package.
        EXPECT_EQ(shown("unmatchedNote"), !c.unmatched.isEmpty());
        if (!c.unmatched.isEmpty()) {
            EXPECT_EQ(pane->findChild<QLabel*>("unmatchedNote")->text(), note + c.unmatched);
        }
        EXPECT_FALSE(shown("codesField"));
    }
}

TEST_F(ProductPanesTest, TheListTextSurvivesSubSectionsAndIsSavedAsItStands) {
    themes();
    addons();
    ASSERT_TRUE(waitForToggles());
    toggle("Prints (5678)")->click();
    // Nudge and back, with nothing saved yet: the ticked state has to come from the text the pane
    // still holds, not from the settings.
    choose("Nudge");
    choose("Fleet");
    EXPECT_TRUE(toggle("Prints (5678)")->isChecked());
    pane->findChild<QPushButton*>("saveListButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return shown("listSaved"); }));
    EXPECT_EQ(storedSetting("addonPlus"), "5678");
    // The confirmation goes away by itself. Waiting for that here also means a "Saved" seen after
    // the next click could not be left over from this one.
    EXPECT_TRUE(processEventsUntil([&] { return !shown("listSaved"); }));

    // A refused write shows why and no "Saved".
    settingsFile.setFailing(true);
    toggle("Deluxe (1234)")->click();
    pane->findChild<QPushButton*>("saveListButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return shown("saveError"); }));
    EXPECT_TRUE(pane->findChild<QLabel*>("saveError")->text().contains(QString::fromStdString(settingsFile.error())));
    EXPECT_FALSE(shown("listSaved"));
    settingsFile.setFailing(false);
    // Writing works again by now, so the flush would bring out a refused value that was still
    // waiting; the file must hold 5678 alone.
    EXPECT_EQ(storedSetting("addonPlus"), "5678");
}

TEST_F(ProductPanesTest, WithoutACatalogTheCodesAreTypedOrThereIsNothingToTick) {
    ASSERT_EQ(settings->setAddonPlusText("7777"), std::nullopt);
    PaneContext made = context();
    // Only this copy of the context loses its catalog; the settings are still the fixture's.
    made.services.catalog = nullptr;
    open<ProductAddonsPane>(made);
    // With no packages to tick, the stored codes appear in a text field. The unmatched note stays
    // away, although 7777 has no package.
    EXPECT_TRUE(shown("codesField"));
    EXPECT_FALSE(shown("unmatchedNote"));
    auto* field = pane->findChild<QLineEdit*>("codesField");
    EXPECT_EQ(field->text(), "7777");
    EXPECT_EQ(field->placeholderText(), "e.g. 1234, 5678");
    field->clear();
    QTest::keyClicks(field, " 12 ,  34 ");
    // Return in the field saves the list, and the spaces around the codes are stored as typed.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return shown("listSaved"); }));
    EXPECT_EQ(storedSetting("addonPlus"), " 12 ,  34 ");

    // The same missing catalog in the other pane gives a message and no field.
    open<ProductPackagesPane>(made);
    choose("Digital Info");
    EXPECT_TRUE(shown("noPackages"));
    EXPECT_EQ(pane->findChild<QLabel*>("noPackages")->text(), "No packages configured yet.");
    EXPECT_FALSE(shown("codesField"));
}

TEST_F(ProductPanesTest, UnsavedThemeEditsAreAskedAboutBeforeTheSubSectionChanges) {
    themes();
    auto* view = addons();
    EXPECT_EQ(view->current(), AddonsSubSection::fleet);
    EXPECT_FALSE(shown("themePicker")) << "Fleet has no theme";
    EXPECT_FALSE(shown("themeToolbar"));
    choose("Nudge");
    auto* picker = pane->findChild<QComboBox*>("themePicker");
    EXPECT_TRUE(shown("themePicker"));
    // The first theme is picked without any action by the user, so the editor has something to
    // show at once.
    EXPECT_EQ(picker->currentText(), "Spring");
    EXPECT_EQ(picker->currentData().toString(), "Spring");
    EXPECT_EQ(page(), "ThemeBuilderEditor");
    // Nothing has been edited yet, so there is nothing to save.
    EXPECT_FALSE(pane->findChild<QPushButton*>("saveButton")->isEnabled());

    editDraft();
    EXPECT_TRUE(shown("unsavedChanges"));
    EXPECT_TRUE(pane->findChild<QPushButton*>("discardButton")->isEnabled());
    // The look inside the dialog and its answer are both queued before choose(), because the
    // question has been asked and answered by the time choose() returns.
    dialogs.whileOpen([&] { EXPECT_EQ(checkedSegment(), "Nudge") << "the shown sub-section stays picked"; })
        .answerButton("Cancel");
    choose("Add-ons");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "Discard unsaved changes?");
    EXPECT_EQ(dialogs.messages()[0].text, "You have unsaved edits to \"Spring\".");
    EXPECT_EQ(view->current(), AddonsSubSection::nudge);
    EXPECT_EQ(checkedSegment(), "Nudge");
    // Cancel keeps the edits as well as the sub-section.
    EXPECT_EQ(pane->model().draft().checkoutNudgeText, "Edited");

    dialogs.answerButton("Discard");
    choose("Add-ons");
    EXPECT_EQ(view->current(), AddonsSubSection::addons);
    EXPECT_EQ(checkedSegment(), "Add-ons");
    EXPECT_FALSE(pane->model().hasUnsavedChanges());

    // Leaving Fleet never asks.
    choose("Fleet");
    // Fleet shows no theme, so leaving it puts no theme edits out of sight: the draft stays
    // unsaved and the message count stays at 2.
    editDraft();
    choose("Suggested Add-ons");
    EXPECT_EQ(view->current(), AddonsSubSection::suggestedAddons);
    EXPECT_TRUE(pane->model().hasUnsavedChanges());
    EXPECT_EQ(dialogs.messages().size(), 2u);

    // Another theme replaces the edits without a question.
    picker = pane->findChild<QComboBox*>("themePicker");
    // Qt emits activated for a user's choice, not for a change of index in code, so the test sends
    // the signal itself.
    Q_EMIT picker->activated(picker->findData("Winter"));
    settlePane();
    EXPECT_EQ(pane->model().selectedName(), "Winter");
    EXPECT_FALSE(pane->model().hasUnsavedChanges());
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

TEST_F(ProductPanesTest, ThePackagesPaneAsksFromEverySubSectionAndSavesWithCtrlS) {
    themes();
    auto* view = packages();
    EXPECT_EQ(view->current(), PackagesSubSection::packages);
    EXPECT_EQ(page(), "ThemeBuilderEditor");
    EXPECT_NE(pane->findChild<QWidget*>("PackagesSection"), nullptr);
    EXPECT_EQ(pane->findChild<QWidget*>("PackageGraphicsSection"), nullptr) << "no card graphics here";
    choose("Digital Info");
    EXPECT_TRUE(shown("themePicker"));
    EXPECT_TRUE(shown("themeToolbar"));
    // Two Save buttons show here: each says what it saves.
    EXPECT_EQ(pane->findChild<QPushButton*>("saveListButton")->accessibleName(), "Save the contact info packages");
    EXPECT_EQ(pane->findChild<QPushButton*>("saveButton")->accessibleName(), "Save theme");
    EXPECT_TRUE(shown("saveScope"));
    ASSERT_TRUE(waitForToggles());
    EXPECT_EQ(toggle("Deluxe (1234)")->toolTip(), "Prompt customers for contact info when they order Deluxe (1234).");
    EXPECT_EQ(toggle("Keepsake")->toolTip(), "This package has no PLU code.");
    EXPECT_FALSE(shown("unmatchedNote"));

    editDraft();
    dialogs.answerButton("Cancel");
    choose("Packages");
    // Digital Info has both a list and a theme toolbar, so leaving it with theme edits asks,
    // unlike leaving Fleet. Cancel keeps the sub-section.
    EXPECT_EQ(view->current(), PackagesSubSection::digitalInfo);
    ASSERT_EQ(dialogs.messages().size(), 1u);

    // Qt delivers a shortcut to the active window, so the key press below would do nothing without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    // The label shows briefly and may be gone again once settlePane() returns. The counter is made
    // before the save and records that it was shown at all.
    const testing::ShowCount saved(pane->findChild<QWidget*>("SavedLabel"));
    QTest::keyClick(pane.get(), Qt::Key_S, Qt::ControlModifier);
    settlePane();
    EXPECT_EQ(stored("Spring").checkoutNudgeText, "Edited");
    EXPECT_TRUE(processEventsUntil([&] { return saved.count() > 0; }));
    EXPECT_TRUE(processEventsUntil([&] { return !shown("SavedLabel"); }));
    choose("Packages");
    EXPECT_EQ(view->current(), PackagesSubSection::packages);
    // The save left nothing unsaved, so the change of sub-section brings no second question.
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

TEST_F(ProductPanesTest, WithoutThemesTheThemeSubSectionsSayHowToMakeOne) {
    auto* view = addons();
    choose("Add-ons");
    EXPECT_EQ(page(), "noThemes");
    EXPECT_FALSE(shown("themePicker"));
    choose("Fleet");
    ASSERT_TRUE(waitForToggles());
    toggle("Deluxe (1234)")->click();
    // The first code in an empty list is written without a separator.
    EXPECT_EQ(listText(), "1234");
    EXPECT_EQ(view->current(), AddonsSubSection::fleet);

    // Opening the second pane destroys the first, so view must not be used below this line.
    packages();
    EXPECT_EQ(page(), "noThemes");
    EXPECT_FALSE(shown("themePicker"));
    choose("Digital Info");
    ASSERT_TRUE(waitForToggles());
    toggle("Prints (5678)")->click();
    pane->findChild<QPushButton*>("saveListButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return shown("listSaved"); }));
    // The packages pane keeps its list under a key of its own, apart from addonPlus.
    EXPECT_EQ(storedSetting("digitalPlu"), "5678");
}

TEST_F(ProductPanesTest, AThemeThatDoesNotDecodeShowsTheThemeError) {
    themes();
    // The theme is stored properly first and then spoiled, so its folder exists while its file
    // can't be read.
    writeText(folder("Spring") / "theme.json", "{ not json");
    // The refresh's own pick and the pane's second try may each report it.
    dialogs.answerButton("OK").answerButton("OK");
    addons();
    // Waits for both halves: an alert was raised, and its OK has cleared the error from the model.
    ASSERT_TRUE(processEventsUntil([&] { return !dialogs.messages().empty() && !pane->model().errorMessage(); }));
    settlePane();
    // One or two alerts may have come, so each one is checked and their number is left open.
    for (const auto& shownAlert : dialogs.messages()) {
        EXPECT_EQ(shownAlert.title, "Theme error");
        EXPECT_FALSE(shownAlert.text.isEmpty());
    }
    EXPECT_EQ(pane->model().errorMessage(), std::nullopt) << "OK clears it";
    EXPECT_EQ(pane->model().selectedName(), std::nullopt);
    choose("Add-ons");
    // A theme exists but none could be picked, which is a different page from having no themes.
    EXPECT_EQ(page(), "noThemeSelected");
}

TEST_F(ProductPanesTest, AnOvertakenCatalogReadChangesNothing) {
    packages();
    // Held from here, after the pane has opened, so the jobs counted below are those started by
    // the clicks.
    held.hold();
    choose("Digital Info");
    choose("Packages");
    choose("Digital Info");
    // Each visit to Digital Info starts a catalog read of its own, and both are still waiting.
    ASSERT_EQ(held.heldCount(), 2u);
    held.releaseLast();  // the newer read, of the five files
    package("extra.xml", R"(<Package name="Extra" plucode="9999"/>)");
    // This read finishes last and finds the extra package, but a newer one has taken its place. If
    // its result were used, a fifth toggle would appear.
    held.releaseFirst();  // the older one, now of six
    held.releaseAll();
    ASSERT_TRUE(waitForToggles());
    QCoreApplication::processEvents();
    // The events were processed once more above, so a late result would have shown by now.
    EXPECT_EQ(toggles().size(), 4);
    EXPECT_EQ(toggle("Extra (9999)"), nullptr);
}

// The lists as kiosks get them: the running server's status reply.
TEST(ProductPanesStatusTest, SavedListsReachTheStatusReplyAsTyped) {
    testing::DesktopFixture desktop;
    PaneContext made = PaneContext::from(desktop.context());
    ASSERT_NE(made.services.catalog, nullptr);
    const auto packagesFolder = made.services.catalog->folders().packages;
    std::filesystem::create_directories(packagesFolder);
    ASSERT_EQ(writeFileAtomically(packagesFolder / "deluxe.xml", R"(<Package name="Deluxe" plucode="1234"/>)"),
              std::nullopt);
    testing::TempHome themeHome;
    // A desktop context without a theme service gets one over a separate folder, so that the panes
    // can be built. The folder is declared outside the branch because the service goes on using
    // it.
    if (!made.services.themes) {
        made.services.themes = std::make_shared<ThemeService>(
            themeHome.path() / "Kiosk", std::nullopt, [](const std::optional<std::string>&) {}, systemClock());
    }
    const auto settle = [](QWidget& view) {
        view.show();
        QCoreApplication::processEvents();
    };
    // Asks the server anew at each call, so a reply shows what is stored at that moment.
    const auto status = [&] { return json::parse(desktop.getBody("/status")); };
    const auto saveList = [](QWidget& view) {
        // Found before the click, then watched until it has come and gone, which proves the save
        // was confirmed.
        auto* saved = view.findChild<QWidget*>("listSaved");
        view.findChild<QPushButton*>("saveListButton")->click();
        EXPECT_TRUE(processEventsUntil([&] { return saved->isVisibleTo(&view); }));
        EXPECT_TRUE(processEventsUntil([&] { return !saved->isVisibleTo(&view); }));
    };

    {
        // Each view lives in its own block and is closed before the next opens, so the next one
        // can get the list only from the stored settings.
        ProductPackagesPane view(made, nullptr, {50ms, 50ms});
        settle(view);
        view.choose(PackagesSubSection::digitalInfo);
        // The folder holds one package here, so the first toggle found is Deluxe.
        ASSERT_TRUE(processEventsUntil([&] { return view.findChild<QCheckBox*>("packageToggle") != nullptr; }));
        view.findChild<QCheckBox*>("packageToggle")->click();
        saveList(view);
    }
    {
        // No package matches the typed text's codes, so the field stays the way to edit it.
        std::filesystem::remove(packagesFolder / "deluxe.xml");
        ProductAddonsPane view(made, nullptr, {50ms, 50ms});
        settle(view);
        auto* field = view.findChild<QLineEdit*>("codesField");
        ASSERT_TRUE(processEventsUntil([&] { return field->isVisibleTo(&view); }));
        field->setText(" 12\n34 ,5678, ");
        // setText does not send textEdited, which Qt keeps for edits by the user; without this
        // line the view would not learn of the new text.
        Q_EMIT field->textEdited(field->text());
        saveList(view);
        EXPECT_EQ(made.services.settings->addonPlusText(), " 12\n34 ,5678, ");
    }
    auto reply = status();
    // The reply splits the stored text at commas, trims each part and drops blank ones. The line
    // break inside "12\n34" is no separator, so " 12\n34 ,5678, " gives two codes.
    EXPECT_EQ(reply["addonPlus"], json({"12\n34", "5678"}));
    EXPECT_EQ(reply["digitalPlu"], json({"1234"}));

    {
        ProductAddonsPane view(made, nullptr, {50ms, 50ms});
        settle(view);
        auto* field = view.findChild<QLineEdit*>("codesField");
        field->clear();
        // clear() is silent in the same way as setText, so the edit is reported by hand.
        Q_EMIT field->textEdited(QString());
        saveList(view);
    }
    ASSERT_TRUE(made.services.settings->value("addonPlus").has_value());
    // An emptied list is stored as an empty text, not removed, while the status reply leaves the
    // key out altogether.
    EXPECT_EQ(*made.services.settings->value("addonPlus"), json(""));
    EXPECT_FALSE(status().contains("addonPlus"));
}

TEST(ProductPaneFactoriesTest, WithoutAThemeServiceTheSectionsAskForTheKioskFolder) {
    const struct {
        std::unique_ptr<QWidget> (*make)(const PaneContext&);
        QString callout;
    } cases[] = {
        {&makeProductAddonsPane, "Grant access to the Kiosk folder in Settings \u2192 General to manage add-ons."},
        {&makeProductPackagesPane, "Grant access to the Kiosk folder in Settings \u2192 General to manage packages."},
    };
    testing::TestApplication app;
    for (const auto& c : cases) {
        // The context is empty, without any service, so the factory must return a usable widget
        // and not touch what is missing.
        const auto view = c.make(PaneContext{});
        auto* label = view->findChild<QLabel*>("kioskFolderCallout");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.callout);
    }
}

}  // namespace product_panes_test
}  // namespace mevo
