/*
 * Tests the package rules, add-ons, suggested add-ons and nudge sections, each hosted in an editor
 * of its own without the surrounding tab. The fixture writes the packages first; host() then
 * stores a theme with the bundle added, and show() selects it in the model and builds the editor
 * on it. Tests work the chips, menus, segments and fields, and look at the model's draft for the
 * direct effect or at saved() for what reaches the file. Many of them hold on to a row across
 * several edits, so they also rely on rows being updated in place.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "ui/common/PackagePickers.h"
#include "ui/themebuilder/PackageMenuSupport.h"
#include "ui/themebuilder/ThemeBuilderTabFixture.h"

namespace mevo {
namespace package_sections_test {

using nlohmann::json;
using testing::menuItems;
using testing::pickMenu;
using testing::processEventsUntil;

constexpr const char* kNoPackages =
    "No packages found in the Zema Packages folder. Package selection needs at least one parseable package XML.";

// Packages A, B, C in the catalog and bundle D in the theme; one section hosted by the editor.
class PackageSectionsTest : public ::testing::Test, protected testing::ThemeBuilderTabFixture {
protected:
    // Runs before a test body, so the packages are on disk before host() refreshes the model. A
    // test can add another package as long as it does so before that call.
    PackageSectionsTest() {
        package("a.xml", "Alpha", "A");
        package("b.xml", "Bravo", "B");
        package("c.xml", "Charlie", "C");
    }
    void package(const std::string& file, const std::string& name, const std::string& plu) {
        writeText(home.path() / "Base" / "Packages" / file,
                  "<Package name=\"" + name + "\" plucode=\"" + plu + "\"/>");
    }
    // `theme` with bundle D, stored as `name`.
    void storeTheme(Theme theme, const std::string& name = "T") {
        // Replaces whatever bundles the caller's theme had. The theme is taken by value, so the
        // caller's copy stays as it was and can be passed again.
        ThemePackageBundle bundle;
        bundle.id = "d";
        bundle.name = "Delta";
        bundle.plu = "D";
        theme.bundles = std::vector{bundle};
        service->createTheme(name, std::nullopt, theme);
    }
    void host(ThemeBuilderSection section, const Theme& theme = themebuilder::defaultTheme()) {
        // Creates "T" on each call, so a test that hosts more than once deletes the stored theme
        // in between.
        storeTheme(theme);
        show(section, "T");
    }
    // The stored theme `name` shown in `section`.
    void show(ThemeBuilderSection section, const std::string& name) {
        // The order matters: the old editor goes before the model moves to another theme, and the
        // new one is built only after the selection, so it starts from the right draft.
        editor.reset();
        finish(model->refresh());
        finish(model->select(name));
        editor = makeEditor(section);
        editor->resize(900, 700);
        editor->show();
        QCoreApplication::processEvents();
    }
    json saved() {
        finish(model->save());
        // Reads whichever theme is selected, so it also serves the test that shows "Old". The name
        // is dereferenced unchecked, so a theme must be selected first.
        return storedJson(*model->selectedName());
    }
    // Each section names its rows differently, so the caller passes the object name as well as the
    // PLU. A miss is recorded as a failure and returns null.
    QWidget* row(const char* name, const QString& plu) {
        for (auto* found : editor->findChildren<QWidget*>(name)) {
            if (found->property("plu").toString() == plu) return found;
        }
        ADD_FAILURE() << name << " " << plu.toStdString();
        return nullptr;
    }
    QStringList rowPlus(const char* name) {
        QStringList out;
        for (auto* found : editor->findChildren<QWidget*>(name)) {
            // Counts only rows that would be visible inside the editor. Rows hidden by the chosen
            // scope may still exist as widgets, and this is how they are left out.
            if (found->isVisibleTo(editor.get())) out << found->property("plu").toString();
        }
        return out;
    }
    static QStringList chips(QWidget* within) {
        QStringList out;
        for (auto* chip : within->findChildren<RemovableChip*>("packageChip")) out << chip->label();
        return out;
    }
    static QToolButton* menu(QWidget* within, const char* name) { return within->findChild<QToolButton*>(name); }
    static void removeChip(QWidget* within, const QString& label) {
        for (auto* chip : within->findChildren<RemovableChip*>("packageChip")) {
            if (chip->label() == label) {
                // Removes the first match only, so a test with duplicate labels can see what one
                // click does. Returning at once also ends the walk over a list whose chips the
                // click may have deleted.
                chip->findChild<QToolButton*>("chipRemove")->click();
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no chip " << label.toStdString();
    }
    // A widget that is missing and one that is hidden both give false, so a false result does not
    // tell which it was.
    bool shown(const char* name) {
        auto* widget = editor->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(editor.get());
    }
    QString summary(const QString& plu) { return row("PackageRuleRow", plu)->findChild<QLabel*>("selectableSummary")->text(); }
    void chooseSegment(const char* picker, const QString& title) {
        for (auto* segment : editor->findChild<QWidget*>(picker)->findChildren<QToolButton*>("segment")) {
            if (segment->text() == title) {
                segment->click();
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no segment " << title.toStdString();
    }
    // An empty result means that no segment is checked, which is how a stored mode the picker does
    // not know shows up.
    std::optional<QString> checkedSegment(const char* picker) {
        for (auto* segment : editor->findChild<QWidget*>(picker)->findChildren<QToolButton*>("segment")) {
            if (segment->isChecked()) return segment->text();
        }
        return std::nullopt;
    }

    // Being a member of the derived class, the editor is destroyed before the fixture base and
    // what that base holds.
    std::unique_ptr<ThemeBuilderEditor> editor;
};

TEST_F(PackageSectionsTest, RulesAreAddedOnOneRowAndSeenFromBothSides) {
    host(ThemeBuilderSection::packageRules);
    EXPECT_EQ(rowPlus("PackageRuleRow"), (QStringList{"A", "B", "C", "D"}));
    // This pointer is used to the end of the test, so adding and removing rules must not replace
    // the row.
    auto* alpha = row("PackageRuleRow", "A");
    EXPECT_TRUE(alpha->findChild<QLabel*>("pickerEmpty")->isVisibleTo(alpha));
    EXPECT_EQ(alpha->findChild<QLabel*>("pickerEmpty")->text(), "None");
    // The menu offers everything but the row's own package. With no rules yet, the summary lists
    // the same three as still selectable.
    EXPECT_EQ(menuItems(menu(alpha, "disableMenu")), (QStringList{"Bravo (B)", "Charlie (C)", "Delta (bundle) (D)"}));
    EXPECT_EQ(summary("A"), "Bravo (B), Charlie (C), Delta (bundle) (D)");

    pickMenu(menu(alpha, "disableMenu"), "Charlie (C)");
    EXPECT_EQ(model->draft().packageExclusions, (Theme::ListMap{{"A", {"C"}}}));
    EXPECT_EQ(chips(alpha), (QStringList{"Charlie (C)"}));
    EXPECT_EQ(summary("A"), "Bravo (B), Delta (bundle) (D)");
    // The rule is stored under A alone, yet C's summary loses Alpha too: an exclusion counts in
    // both directions. C's menu still offers Alpha, because a menu leaves out only what its own
    // row has stored.
    EXPECT_EQ(summary("C"), "Bravo (B), Delta (bundle) (D)");
    EXPECT_TRUE(menuItems(menu(row("PackageRuleRow", "C"), "disableMenu")).contains("Alpha (A)"));

    pickMenu(menu(alpha, "disableMenu"), "Bravo (B)");
    pickMenu(menu(alpha, "disableMenu"), "Delta (bundle) (D)");
    // With all three others excluded there is nothing left to add, so the menu hides. Removing one
    // chip brings it back.
    EXPECT_FALSE(menu(alpha, "disableMenu")->isVisibleTo(alpha));
    EXPECT_EQ(summary("A"), "None");
    removeChip(alpha, "Bravo (B)");
    EXPECT_TRUE(menu(alpha, "disableMenu")->isVisibleTo(alpha));
    removeChip(alpha, "Charlie (C)");
    removeChip(alpha, "Delta (bundle) (D)");
    // Removing the last chip clears the whole optional map instead of leaving A with an empty
    // list, so the key is missing from the file as well.
    EXPECT_FALSE(model->draft().packageExclusions.has_value());
    EXPECT_FALSE(saved().contains("packageExclusions"));
}

TEST_F(PackageSectionsTest, AStoredUnknownPluShowsBareAndOneClickClearsItsCopies) {
    Theme theme = themebuilder::defaultTheme();
    // X belongs to no package or bundle, so its chip shows the bare PLU without a name. Both
    // copies get a chip, but one click removes the value wherever it occurs in the list, which
    // empties the map.
    theme.packageExclusions = Theme::ListMap{{"A", {"X", "X"}}};
    host(ThemeBuilderSection::packageRules, theme);
    auto* alpha = row("PackageRuleRow", "A");
    EXPECT_EQ(chips(alpha), (QStringList{"X", "X"}));
    EXPECT_FALSE(summary("B").contains("X"));
    removeChip(alpha, "X");
    EXPECT_FALSE(model->draft().packageExclusions.has_value());
}

TEST_F(PackageSectionsTest, ADisplayOrderOfUnknownPlusLeavesOnlyTheEmptyLine) {
    Theme theme = themebuilder::defaultTheme();
    theme.visiblePlus = Theme::Strings{"X", "Y"};
    for (const ThemeBuilderSection section : {ThemeBuilderSection::packageRules, ThemeBuilderSection::addons,
                                              ThemeBuilderSection::suggestedAddons, ThemeBuilderSection::nudge}) {
        // host() stores "T" again in each round, so the previous one is deleted first. In the
        // first round there is no editor yet and nothing to delete.
        if (editor) service->deleteTheme("T");
        host(section, theme);
        EXPECT_TRUE(shown("noPackages")) << section.title();
        EXPECT_EQ(editor->findChild<QLabel*>("noPackages")->text(), kNoPackages);
        // The add-ons section keeps its title field and screen switch without any packages, since
        // neither depends on one. The scope pickers and the nudge headline go away.
        const bool keepsTexts = section == ThemeBuilderSection::addons;
        EXPECT_EQ(shown("addonsTitleField"), keepsTexts);
        EXPECT_EQ(shown("showAddonsScreenToggle"), keepsTexts);
        EXPECT_FALSE(shown("addonsScopePicker"));
        EXPECT_FALSE(shown("suggestedScopePicker"));
        EXPECT_FALSE(shown("nudgeScopePicker"));
        EXPECT_FALSE(shown("nudgeHeadlineField"));
    }
}

TEST_F(PackageSectionsTest, AddonsToggleTitlesAndScope) {
    Theme theme = themebuilder::defaultTheme();
    theme.addonsMode = "x";
    theme.addonPlus = Theme::Strings{"B"};
    theme.packageAddons = Theme::ListMap{{"A", {"C"}}};
    host(ThemeBuilderSection::addons, theme);
    auto* screen = editor->findChild<QCheckBox*>("showAddonsScreenToggle");
    // An unset value counts as on. Switching off stores false, and switching on again clears the
    // value rather than storing true, so the default leaves no trace in the file.
    EXPECT_TRUE(screen->isChecked());
    screen->click();
    EXPECT_EQ(model->draft().showAddonsScreen, std::optional(false));
    screen->click();
    EXPECT_FALSE(model->draft().showAddonsScreen.has_value());

    auto* title = editor->findChild<QLineEdit*>("addonsTitleField");
    title->setFocus();
    // A title of nothing but spaces counts as unset. Once it has other text it is kept exactly as
    // typed, outer spaces included; trimming it would disturb someone in the middle of typing.
    QTest::keyClicks(title, "   ");
    EXPECT_FALSE(model->draft().addonsScreenTitle.has_value());
    title->clear();
    QTest::keyClicks(title, " Hi ");
    EXPECT_EQ(model->draft().addonsScreenTitle, " Hi ");
    // The field was updated in place, not rebuilt.
    EXPECT_EQ(editor->findChild<QLineEdit*>("addonsTitleField"), title);
    EXPECT_EQ(title->text(), " Hi ");

    // An unknown mode checks no segment and shows the rows; no row offers its own PLU.
    EXPECT_EQ(checkedSegment("addonsScopePicker"), std::nullopt);
    EXPECT_EQ(rowPlus("PackageAddonsRow"), (QStringList{"A", "B", "C", "D"}));
    auto* bravo = row("PackageAddonsRow", "B");
    EXPECT_FALSE(menuItems(menu(bravo, "addMenu")).contains("Bravo (B)"));
    EXPECT_EQ(chips(row("PackageAddonsRow", "A")), (QStringList{"Charlie (C)"}));

    chooseSegment("addonsScopePicker", "Account-wide");
    EXPECT_EQ(model->draft().addonsMode, "accountWide");
    EXPECT_TRUE(editor->findChild<QWidget*>("accountList")->isVisibleTo(editor.get()));
    EXPECT_TRUE(rowPlus("PackageAddonsRow").isEmpty());
    auto* account = editor->findChild<QWidget*>("accountList");
    EXPECT_EQ(account->findChild<QLabel*>("pickerCaption")->text(), "Screen shows:");
    pickMenu(menu(account, "addMenu"), "Alpha (A)");
    // The new PLU goes to the end: A is added after B, so the list keeps the order of picking and
    // not that of the catalog.
    EXPECT_EQ(model->draft().addonPlus, (Theme::Strings{"B", "A"}));

    chooseSegment("addonsScopePicker", "Per package");
    // Per package is the default here and is stored as no value. Changing the scope alters only
    // the mode; both lists survive, so switching back and forth loses nothing.
    EXPECT_FALSE(model->draft().addonsMode.has_value());
    EXPECT_EQ(model->draft().addonPlus, (Theme::Strings{"B", "A"}));
    EXPECT_EQ(model->draft().packageAddons, (Theme::ListMap{{"A", {"C"}}}));
    EXPECT_FALSE(saved().contains("showAddonsScreen"));
}

TEST_F(PackageSectionsTest, SuggestedListsStopAtThreeAndTheOlderFormSavesAsLists) {
    storeTheme(themebuilder::defaultTheme(), "Old");
    // The older form is written straight into the theme file: one PLU string for package A where a
    // list is used now. This must happen before show(), which refreshes the model.
    auto older = storedJson("Old");
    older["suggestedAddons"] = {{"A", "B"}};
    older["accountSuggestedAddons"] = {"A", "B", "C", "D"};
    writeText(folder("Old") / "theme.json", older.dump());
    show(ThemeBuilderSection::suggestedAddons, "Old");
    auto* alpha = row("SuggestedAddonsRow", "A");
    EXPECT_EQ(chips(alpha), (QStringList{"Bravo (B)"}));
    pickMenu(menu(alpha, "addMenu"), "Charlie (C)");
    pickMenu(menu(alpha, "addMenu"), "Delta (bundle) (D)");
    // Bravo came from the file and two more were picked, which makes three. At that limit the menu
    // hides and the hint stays visible.
    EXPECT_FALSE(menu(alpha, "addMenu")->isVisibleTo(alpha));
    EXPECT_EQ(alpha->findChild<QLabel*>("pickerHint")->text(), "max 3");
    EXPECT_TRUE(alpha->findChild<QLabel*>("pickerHint")->isVisibleTo(alpha));

    chooseSegment("suggestedScopePicker", "Account-wide");
    auto* account = editor->findChild<QWidget*>("accountList");
    // The stored account list has four entries, one over the limit. All four are shown and none is
    // cut; only adding is closed.
    EXPECT_EQ(chips(account).size(), 4);
    EXPECT_TRUE(account->findChild<QLabel*>("pickerHint")->isVisibleTo(account));
    EXPECT_FALSE(menu(account, "addMenu")->isVisibleTo(account));
    // Saving writes the list form, with the value that was a single string as its first entry.
    EXPECT_EQ(saved()["suggestedAddons"], (json{{"A", {"B", "C", "D"}}}));
}

TEST_F(PackageSectionsTest, NudgeScopesPickersAndCopy) {
    Theme theme = themebuilder::defaultTheme();
    theme.checkoutNudgePlu = "GONE";
    host(ThemeBuilderSection::nudge, theme);
    EXPECT_EQ(checkedSegment("nudgeScopePicker"), "Account-wide");
    auto* picker = editor->findChild<QComboBox*>("nudgePackagePicker");
    EXPECT_TRUE(picker->isVisibleTo(editor.get()));
    // A PLU that matches nothing shows no selection, which differs from item 0, the choice of no
    // nudge. Building the picker leaves the draft clean, and saving keeps the stored value.
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(saved()["checkoutNudgePlu"], "GONE");

    // Only the signal is sent, without changing the current index, so the section has to act on
    // the index it receives.
    Q_EMIT picker->activated(picker->findText("Delta (bundle) (D)"));
    EXPECT_EQ(model->draft().checkoutNudgePlu, "D");
    Q_EMIT picker->activated(0);
    EXPECT_EQ(picker->itemText(0), "None \u2014 no nudge");
    EXPECT_FALSE(model->draft().checkoutNudgePlu.has_value());

    chooseSegment("nudgeScopePicker", "Per package");
    EXPECT_EQ(model->draft().nudgeMode, "perPackage");
    auto* alphaPicker = row("PackageNudgeRow", "A")->findChild<QComboBox*>("packageNudgePicker");
    // findText gives -1 because a package cannot be suggested as its own nudge.
    EXPECT_EQ(alphaPicker->findText("Alpha (A)"), -1);
    Q_EMIT alphaPicker->activated(alphaPicker->findText("Bravo (B)"));
    EXPECT_EQ(model->draft().packageNudges, (Theme::StringMap{{"A", "B"}}));
    Q_EMIT alphaPicker->activated(0);
    EXPECT_FALSE(model->draft().packageNudges.has_value());
    chooseSegment("nudgeScopePicker", "Account-wide");
    // Here account-wide is the default and is stored as no value, the reverse of the add-ons
    // section, where per package is.
    EXPECT_FALSE(model->draft().nudgeMode.has_value());

    auto* copy = editor->findChild<QPlainTextEdit*>("nudgeCopyField");
    const int twoLines = copy->height();
    copy->setFocus();
    // Two Returns make three lines, so the field has to grow beyond its starting height. Four more
    // bring it to seven lines, and the next one must leave the height unchanged, which shows the
    // cap.
    QTest::keyClick(copy, Qt::Key_Return);
    QTest::keyClick(copy, Qt::Key_Return);
    EXPECT_EQ(model->draft().checkoutNudgeBody, "\n\n");
    EXPECT_GT(copy->height(), twoLines);
    for (int line = 0; line < 4; ++line) QTest::keyClick(copy, Qt::Key_Return);
    const int capped = copy->height();
    QTest::keyClick(copy, Qt::Key_Return);
    EXPECT_EQ(copy->height(), capped);
    // Two, four and one Returns add up to seven line breaks. All are saved although the text has
    // nothing else in it, unlike the add-ons title, where blank text counts as unset.
    EXPECT_EQ(saved()["checkoutNudgeBody"], std::string(7, '\n'));
}

TEST_F(PackageSectionsTest, AnAmpersandReadsAsWrittenInHeadingsAndMenus) {
    package("p.xml", "Prints &amp; Frames", "P");
    host(ThemeBuilderSection::packageRules);
    auto* prints = row("PackageRuleRow", "P");
    // The XML entity is read as a single ampersand, and the heading shows it that way.
    EXPECT_EQ(prints->findChild<QLabel*>("rowHeading")->text(), "Prints & Frames (P)");
    auto* alphaMenu = menu(row("PackageRuleRow", "A"), "disableMenu");
    // In a QAction's text a single ampersand marks the shortcut letter, so menu items double it to
    // display one. pickMenu compares the raw text and needs the doubled form, while the chip's
    // label has the plain name.
    EXPECT_TRUE(menuItems(alphaMenu).contains("Prints && Frames (P)"));
    pickMenu(alphaMenu, "Prints && Frames (P)");
    EXPECT_EQ(chips(row("PackageRuleRow", "A")), (QStringList{"Prints & Frames (P)"}));
}

}  // namespace package_sections_test
}  // namespace mevo
