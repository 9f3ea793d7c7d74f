/*
 * Drives the Package Presentation section through its real widgets and checks the theme JSON that
 * comes out of a save. A test first writes package and template files, then openOn stores theme
 * "T", opens the tab and clicks through to the section. From there widgets are reached by PLU and
 * object name, changed as staff would change them, and saved() reads back what was stored. The
 * catalog files have to be on disk before the tab opens, so a test that needs a different catalog
 * closes the tab and opens it again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "ui/themebuilder/ThemeBuilderTabFixture.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"

namespace mevo {
namespace package_presentation_test {

using nlohmann::json;
using testing::processEventsUntil;

// These relative paths do double duty: catalogFiles joins them to Base/Templates to create the
// files, and the pickers carry the same strings as item data, so they are also what the saved
// theme holds.
constexpr const char* kHearts = "Preview Templates/4x6/Hearts.xml";
constexpr const char* kStars = "Preview Templates/4x6/Stars.xml";

// The tab on Package Presentation over a catalog of 4X6, 8X10 and ONL and two templates.
class PackagePresentationTest : public ::testing::Test, protected testing::ThemeBuilderTabFixture {
protected:
    PackagePresentationTest() { settings->setThemeBuilderAdvancedDisclaimerSeen(true); }

    void catalogFiles(bool templates = true) {
        package("4x6.xml", "Print 4x6", "4X6");
        package("8x10.xml", "Print 8x10", "8X10");
        package("onl.xml", "Online", "ONL");
        if (!templates) return;
        writeText(home.path() / "Base" / "Templates" / kHearts, R"(<template name="Hearts"/>)");
        writeText(home.path() / "Base" / "Templates" / kStars, R"(<template name="Stars"/>)");
    }
    // The values go into the XML unescaped, so a name with an ampersand or a quote must arrive
    // already escaped. The PLU given here is the one row() looks for later.
    void package(const std::string& file, const std::string& name, const std::string& plu) {
        writeText(home.path() / "Base" / "Packages" / file, "<Package name=\"" + name + "\" plucode=\"" + plu + "\"/>");
    }
    // The theme is stored before open(). The section buttons share one object name, so the right
    // one is told apart by its "section" property. The closing assertion stops a wrong section
    // from passing unnoticed.
    void openOn(const Theme& theme = themebuilder::defaultTheme()) {
        store("T", "T", theme);
        open();
        for (auto* button : tab->findChildren<QToolButton*>("sectionButton")) {
            if (button->property("section").toString() == "Package Presentation") button->click();
        }
        settle();
        ASSERT_NE(find<QWidget>("PackagePresentationSection"), nullptr);
    }
    // Goes through the store rather than the draft, so a key that is absent here was really left
    // out of the saved theme. The fixed name matches the one openOn stores.
    json saved() {
        finish(tab->model().save());
        settle();
        return storedJson("T");
    }
    // All rows share an object name and differ by their "plu" property. A miss records a failure
    // and returns null, which in() would then use, so ask only for a PLU that has a row.
    QWidget* row(const QString& plu) {
        for (auto* found : tab->findChildren<QWidget*>("PackagePresentationRow")) {
            if (found->property("plu").toString() == plu) return found;
        }
        ADD_FAILURE() << plu.toStdString();
        return nullptr;
    }
    // Looks only inside the one row, because the same object names recur in the other rows. Call
    // it again after an edit that may rebuild the row instead of keeping the old pointer.
    template <typename T>
    T* in(const QString& plu, const char* name) {
        auto* found = row(plu)->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Staff picking the item of `data` in a picker.
    void pick(QComboBox* box, const QString& data) {
        // findData gives -1 when no item carries the data. QComboBox emits activated only for a
        // user's choice, not for setCurrentIndex, so the signal is sent by hand. The fatal
        // assertion is also why this helper returns void.
        const int index = box->findData(data);
        ASSERT_GE(index, 0) << data.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        settle();
    }
    QToolButton* segment(QWidget* picker, const QString& title) {
        for (auto* button : picker->findChildren<QToolButton*>()) {
            if (button->text() == title) return button;
        }
        ADD_FAILURE() << title.toStdString();
        return nullptr;
    }
};

TEST_F(PackagePresentationTest, ALogoToggleStoresOnePairWithItsPrintTemplateAndPackage) {
    catalogFiles();
    openOn();
    EXPECT_EQ(in<QComboBox>("4X6", "canvasStepPicker")->currentText(), "No canvas step");
    // Until a canvas step is chosen the logo picker does not exist at all; it is absent, not just
    // hidden. Choosing "toggleable" brings it in.
    EXPECT_FALSE(row("4X6")->findChild<QWidget*>("withLogoPicker"));
    pick(in<QComboBox>("4X6", "canvasStepPicker"), "toggleable");
    auto* withLogo = in<QComboBox>("4X6", "withLogoPicker");
    // Item 0 is the choice of no template and the catalog follows. The label joins the template's
    // name with its path, less the leading "Preview Templates/" folder.
    EXPECT_EQ(withLogo->itemText(0), "\u2014 no template \u2014");
    EXPECT_EQ(withLogo->itemText(1), "Hearts (4x6/Hearts.xml)");
    pick(withLogo, kHearts);
    pick(in<QComboBox>("4X6", "withLogoPrintPicker"), kStars);
    pick(in<QComboBox>("4X6", "printPackagePicker"), "8X10");
    const json stored = saved();
    // Comparing the whole array also rejects extra keys and a second pair, so three separate picks
    // must have landed in one object. "without" is stored as an empty string because no template
    // was picked for it. The parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(stored["templatePairs"],
              (json{{{"basePlu", "4X6"}, {"withLogo", kHearts}, {"without", ""}, {"printWithLogo", kStars}, {"printPlu", "8X10"}}}));
    EXPECT_EQ(in<QComboBox>("4X6", "printPackagePicker")->currentData().toString(), "8X10");
}

TEST_F(PackagePresentationTest, ADesignIsNamedInPlaceAndRemovingTheLastLeavesNoPair) {
    catalogFiles();
    openOn();
    // QApplication::focusWidget reports a widget only in the active window, so the focus check
    // further down depends on this call.
    tab->activateWindow();
    pick(in<QComboBox>("8X10", "canvasStepPicker"), "selectable");
    EXPECT_EQ(in<QLabel>("8X10", "optionTitle")->text(), "Option 1");
    pick(in<QComboBox>("8X10", "optionTemplatePicker"), kStars);
    auto* name = in<QLineEdit>("8X10", "displayNameField");
    name->setFocus();
    QTest::keyClicks(name, "Gold frame");
    settle();
    // Comparing pointers proves that typing, which changes the draft, left the same field in
    // place; a replaced field would lose the focus in the middle of a word.
    EXPECT_EQ(in<QLineEdit>("8X10", "displayNameField"), name);  // the row was not rebuilt
    EXPECT_EQ(name->text(), "Gold frame");
    EXPECT_EQ(QApplication::focusWidget(), name);
    // "Gold frame" has ten characters, so the cursor stands after the last one.
    EXPECT_EQ(name->cursorPosition(), 10);
    // One design is stored in two forms that must agree: optionDetails with label and path, and
    // optionTemplates as bare paths.
    json pair = saved()["templatePairs"][0];
    EXPECT_EQ(pair["basePlu"], "8X10");
    ASSERT_EQ(pair["optionDetails"].size(), 1u);
    EXPECT_EQ(pair["optionDetails"][0]["label"], "Gold frame");
    EXPECT_EQ(pair["optionDetails"][0]["path"], kStars);
    EXPECT_EQ(pair["optionTemplates"], (json{kStars}));

    in<QToolButton>("8X10", "addDesignOptionButton")->click();
    settle();
    QStringList titles;
    for (auto* title : row("8X10")->findChildren<QLabel*>("optionTitle")) titles << title->text();
    EXPECT_EQ(titles, (QStringList{"Option 1", "Option 2"}));
    // Two designs exist by now, so two rounds empty the list. The button is looked up afresh in
    // each round because a removal changes the set of option rows.
    for (int round = 0; round < 2; ++round) {
        in<QToolButton>("8X10", "removeOptionButton")->click();
        settle();
    }
    // With no design left the pair goes too, and with no pair left the key itself is dropped,
    // which puts the picker back to its first state.
    EXPECT_FALSE(saved().contains("templatePairs"));
    EXPECT_EQ(in<QComboBox>("8X10", "canvasStepPicker")->currentText(), "No canvas step");
}

TEST_F(PackagePresentationTest, DesignsOfAnOlderFlatListAreRemovedForGood) {
    // An older file: the designs only as the flat list of paths, no option details.
    catalogFiles();
    Theme theme = themebuilder::defaultTheme();
    ThemeTemplatePair pair;
    pair.basePlu = "8X10";
    pair.showToggle = false;
    pair.optionTemplates = std::vector<std::string>{kHearts, kStars};
    theme.templatePairs = std::vector{pair};
    openOn(theme);
    QStringList titles;
    for (auto* title : row("8X10")->findChildren<QLabel*>("optionTitle")) titles << title->text();
    EXPECT_EQ(titles, (QStringList{"Option 1", "Option 2"}));

    // Hearts is removed and Stars stays. The save then writes both forms, so the remaining design
    // gains an optionDetails entry that the loaded theme did not have.
    in<QToolButton>("8X10", "removeOptionButton")->click();
    settle();
    json kept = saved()["templatePairs"][0];
    EXPECT_EQ(kept["optionTemplates"], (json{kStars}));
    ASSERT_EQ(kept["optionDetails"].size(), 1u);
    EXPECT_EQ(kept["optionDetails"][0]["path"], kStars);

    in<QToolButton>("8X10", "removeOptionButton")->click();
    settle();
    EXPECT_FALSE(saved().contains("templatePairs")) << "the last design does not come back";
    EXPECT_EQ(in<QComboBox>("8X10", "canvasStepPicker")->currentText(), "No canvas step");
}

// Switching online on adds the PLU to both lists and locks the no-job switch. Switching it off
// removes only the online entry: ONL stays in noJobPackagePlus, and that switch can be changed
// again.
TEST_F(PackagePresentationTest, AnOnlinePackageMakesNoPrintJobAndLocksThatSwitchWhileOn) {
    catalogFiles();
    openOn();
    auto* online = in<QCheckBox>("ONL", "onlinePackageToggle");
    auto* noJob = in<QCheckBox>("ONL", "noPrintJobToggle");
    EXPECT_FALSE(online->toolTip().isEmpty());
    online->click();
    settle();
    json stored = saved();
    EXPECT_EQ(stored["onlinePackagePlus"], (json{"ONL"}));
    EXPECT_EQ(stored["noJobPackagePlus"], (json{"ONL"}));
    EXPECT_TRUE(noJob->isChecked());
    EXPECT_FALSE(noJob->isEnabled());
    online->click();
    settle();
    stored = saved();
    EXPECT_FALSE(stored.contains("onlinePackagePlus"));
    EXPECT_EQ(stored["noJobPackagePlus"], (json{"ONL"}));
    EXPECT_TRUE(noJob->isEnabled());
}

TEST_F(PackagePresentationTest, EntitlementsAndDigitalInfoLeaveNothingEmptyBehind) {
    catalogFiles();
    Theme theme = themebuilder::defaultTheme();
    theme.packageEntitlements = std::map<std::string, std::int64_t>{{"4X6", 1}};
    // ONL is listed twice on purpose: clearing its box once has to remove both copies and leave
    // just 8X10.
    theme.digitalPackagePlus = Theme::Strings{"ONL", "8X10", "ONL"};
    openOn(theme);
    auto* stepper = in<QSpinBox>("4X6", "entitlementsStepper");
    EXPECT_EQ(stepper->value(), 1);
    // Stepping from 1 to 0 removes the 4X6 entry instead of storing a zero. It was the only one,
    // so packageEntitlements disappears from the file.
    stepper->stepDown();
    settle();
    EXPECT_TRUE(in<QCheckBox>("ONL", "digitalInfoToggle")->isChecked());
    in<QCheckBox>("ONL", "digitalInfoToggle")->click();
    settle();
    const json stored = saved();
    EXPECT_FALSE(stored.contains("packageEntitlements"));
    EXPECT_EQ(stored["digitalPackagePlus"], (json{"8X10"}));
    EXPECT_EQ(stepper->value(), 0);
}

TEST_F(PackagePresentationTest, AStoredTemplateNamingNothingShowsNoSelectionAndIsKept) {
    catalogFiles();
    Theme theme = themebuilder::defaultTheme();
    ThemeTemplatePair pair;
    pair.basePlu = "4X6";
    pair.withLogo = "Preview Templates/gone.xml";
    theme.templatePairs = std::vector{pair};
    openOn(theme);
    // Index -1 keeps a missing template distinct from item 0, the deliberate choice of none.
    // Showing it must not touch the draft, hence the check for unsaved changes.
    EXPECT_EQ(in<QComboBox>("4X6", "withLogoPicker")->currentIndex(), -1);
    EXPECT_FALSE(tab->model().hasUnsavedChanges());
    // An unrelated edit gives the save something to write, so the check shows that the unresolved
    // path passes through a real change.
    tab->editor()->changeDraft([](Theme& draft) { draft.welcomeTitle = "Edited"; });
    EXPECT_EQ(saved()["templatePairs"][0]["withLogo"], "Preview Templates/gone.xml");
}

TEST_F(PackagePresentationTest, EmptyStatesAndDividers) {
    // Neither packages nor templates exist here, and only the package message appears: it takes
    // precedence over the one for templates.
    openOn();
    EXPECT_TRUE(shown("noPackages"));
    EXPECT_FALSE(shown("noTemplates"));
    EXPECT_TRUE(tab->findChildren<QWidget*>("PackagePresentationRow").isEmpty());
    // The first tab goes before the files are added. Theme "T" is already stored, so the second
    // pass calls open() itself rather than openOn, which would store it again.
    tab.reset();

    catalogFiles(false);
    open();
    for (auto* button : tab->findChildren<QToolButton*>("sectionButton")) {
        if (button->property("section").toString() == "Package Presentation") button->click();
    }
    settle();
    EXPECT_FALSE(shown("noPackages"));
    EXPECT_TRUE(shown("noTemplates"));
    EXPECT_EQ(find<QLabel>("noTemplates")->text(),
              "No templates found. Grant access to the Corvanta Base Folder in Configuration \u2192 Settings \u2192 App & Server.");
    EXPECT_TRUE(tab->findChildren<QWidget*>("PackagePresentationRow").isEmpty());
}

TEST_F(PackagePresentationTest, RowsFollowTheDisplayOrderOnceWithDividersBetween) {
    catalogFiles();
    Theme theme = themebuilder::defaultTheme();
    // The repeated ONL gives one row at its first position, and 8X10, which is not listed, gets
    // none. Two rows need one divider; a single row needs none.
    theme.visiblePlus = Theme::Strings{"ONL", "4X6", "ONL"};
    openOn(theme);
    QStringList plus;
    for (auto* found : tab->findChildren<QWidget*>("PackagePresentationRow")) plus << found->property("plu").toString();
    EXPECT_EQ(plus, (QStringList{"ONL", "4X6"}));
    EXPECT_EQ(tab->findChildren<QWidget*>("rowDivider").size(), 1);

    theme.visiblePlus = Theme::Strings{"8X10"};
    // Replaces the draft under the open tab. The counts below cover all descendants, so the old
    // rows and dividers must be gone once settle returns.
    tab->model().setDraft(theme);
    settle();
    EXPECT_EQ(tab->findChildren<QWidget*>("PackagePresentationRow").size(), 1);
    EXPECT_TRUE(tab->findChildren<QWidget*>("rowDivider").isEmpty());
}

TEST_F(PackagePresentationTest, DigitalInfoPresentationAndItsStylingJump) {
    catalogFiles();
    openOn();
    auto* picker = find<QWidget>("presentationPicker");
    EXPECT_TRUE(segment(picker, "Modal dialog")->isChecked());
    // The styling shortcut belongs to the dedicated screen alone. That choice is stored as
    // "fullscreen", and the shortcut then opens the styling section with the matching screen
    // already selected.
    EXPECT_FALSE(shown("styleThisScreenButton"));
    segment(picker, "Dedicated screen")->click();
    settle();
    EXPECT_TRUE(shown("styleThisScreenButton"));
    EXPECT_EQ(saved()["contactPromptStyle"], "fullscreen");
    find<QToolButton>("styleThisScreenButton")->click();
    settle();
    EXPECT_EQ(tab->selectedSection(), ThemeBuilderSection::styling);
    auto* styling = tab->styling();
    ASSERT_NE(styling, nullptr);
    EXPECT_EQ(styling->selection().screenKey(), "digitalDownload");
}

TEST_F(PackagePresentationTest, AnUnknownPromptStyleChecksNothingAndSurvivesSave) {
    catalogFiles();
    Theme theme = themebuilder::defaultTheme();
    theme.contactPromptStyle = "sheet";
    openOn(theme);
    auto* picker = find<QWidget>("presentationPicker");
    // A value that fits neither segment leaves both unchecked instead of falling back to the modal
    // dialog, and saving after another edit keeps it.
    EXPECT_FALSE(segment(picker, "Modal dialog")->isChecked());
    EXPECT_FALSE(segment(picker, "Dedicated screen")->isChecked());
    EXPECT_FALSE(shown("styleThisScreenButton"));
    tab->editor()->changeDraft([](Theme& draft) { draft.welcomeTitle = "Edited"; });
    EXPECT_EQ(saved()["contactPromptStyle"], "sheet");
}

}  // namespace package_presentation_test
}  // namespace mevo
