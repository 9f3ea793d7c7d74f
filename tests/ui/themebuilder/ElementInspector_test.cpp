/*
 * Checks the inspector's controls other than artwork: which sections an element gets, the colour
 * wells, the visibility switch, the label text and the heading size. Colours, text and sizes
 * change only the model's draft, so those tests read the draft back. Hiding is written to the
 * stored theme at once and is refused while the draft has unsaved edits, so those tests read the
 * stored JSON or the folder. Wells show an element's own value first, then the theme's, and a
 * fixed colour when the value cannot be read.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "models/ThemeColors.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "ui/common/FixedColors.h"
#include "ui/themebuilder/ElementInspectorFixture.h"

namespace mevo::testing {
namespace {

// Brings an expected colour into the "#RRGGBB" form that wellColor returns, so the two can be
// compared as text.
QString hexOf(const QColor& color) {
    return QString::fromStdString(hexFromColor({color.redF(), color.greenF(), color.blueF()}));
}

class ElementInspectorTest : public ::testing::Test, public ElementInspectorFixture {
protected:
    // Four different colours, so the value a well starts with tells which theme field it came
    // from: #445566 can only be the accent and #778899 only the background.
    static Theme colouredTheme() {
        Theme theme = themebuilder::defaultTheme();
        theme.primary = "#112233";
        theme.accent = "#445566";
        theme.background = "#778899";
        theme.textOnBackground = "#AABBCC";
        return theme;
    }
    // Reads the draft, not the file on disk. Null means that there is no style map or no entry for
    // the slot; an entry with nothing set is not null and equals ThemeSlotStyle{}. The tests fetch
    // it again after each change instead of keeping the pointer.
    const ThemeSlotStyle* storedStyle(const std::string& slot) {
        const auto& styles = model->draft().slotStyles;
        if (!styles) return nullptr;
        const auto found = styles->find(slot);
        return found == styles->end() ? nullptr : &found->second;
    }
    // Keys are sent one by one at the cursor and nothing is cleared first, so the field handles
    // each partial text just as it does when staff type.
    void type(const QString& field, const QString& keys) {
        auto* edit = control<QLineEdit>(field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        QTest::keyClicks(edit, keys);
        settleBuilder();
    }
    void backspace(const QString& field, int times) {
        for (int press = 0; press < times; ++press) QTest::keyClick(control<QLineEdit>(field), Qt::Key_Backspace);
        settleBuilder();
    }
};

TEST_F(ElementInspectorTest, SectionsFollowTheElement) {
    struct Case {
        std::string slot;
        QString badge;  // empty: none
        QString colorWell;
        bool visibility;
        std::vector<QString> lookWells;
    };
    // Every element of the catalogue has a size; one the catalogue does not know has none.
    const std::string unsized = "mystery.element";
    // Guards the last table row: if the catalogue ever gained this name, the row would no longer
    // stand for an unknown element.
    ASSERT_FALSE(ScreenArtworkCatalog::slotSizes().contains(unsized));
    const std::vector<Case> cases = {
        {"home.background", "1920 \u00D7 1080 px", "colorWell_background", false, {}},
        {"nav.background", {}, "colorWell_primary", false, {}},
        {"home.enterCodeButton", "551 \u00D7 100 px", {}, true, {}},
        {"selectPackage.clearCartButton", {}, {}, true, {"colorWell_textColor", "colorWell_borderColor"}},
        {"selectPackage.nextButton", {}, {}, false, {"colorWell_buttonColor", "colorWell_buttonTextColor"}},
        {"edit.header", {}, {}, false, {"colorWell_textColor"}},
        {unsized, {}, {}, false, {}},
    };
    openOn(colouredTheme());
    for (const auto& test : cases) {
        SCOPED_TRACE(test.slot);
        inspect(test.slot);
        ASSERT_EQ(panel()->objectName(), "elementInspector");
        EXPECT_EQ(labelText("inspectorTitle"), QString::fromStdString(ScreenArtworkCatalog::slotLabel(test.slot)));
        const auto size = ScreenArtworkCatalog::slotSizes().find(test.slot);
        // An empty badge in the table only skips the comparison of the text. Whether the badge is
        // shown is checked for every row against the catalogue's sizes.
        if (!test.badge.isEmpty()) {
            EXPECT_EQ(labelText("sizeBadge"), test.badge);
        }
        EXPECT_EQ(shown("sizeBadge"), size != ScreenArtworkCatalog::slotSizes().end());
        // Both wells are checked in every row, so nav.background must show the primary well and
        // also not show the background one.
        for (const char* well : {"colorWell_background", "colorWell_primary"}) {
            EXPECT_EQ(shown(well), test.colorWell == well) << well;
        }
        EXPECT_EQ(shown("visibilitySwitch"), test.visibility);
        EXPECT_EQ(shown("standardLookRows"), !test.lookWells.empty());
        for (const auto& well : test.lookWells) EXPECT_TRUE(shown(well)) << well.toStdString();
        EXPECT_EQ(shown("slider_textSize"), test.slot == "edit.header");
        EXPECT_TRUE(shown("inspectorLanguagePicker"));
        EXPECT_TRUE(shown("uploadImageButton"));
    }
}

TEST_F(ElementInspectorTest, TheColourRowEditsTheThemeColourAndShowsAStandInForAnUnreadableOne) {
    Theme theme = colouredTheme();
    theme.primary = "bogus";
    openOn(theme);
    inspect("nav.background");
    // An unreadable colour is replaced only on screen: the well is blue while the draft keeps
    // "bogus". Merely opening an element must not rewrite the theme.
    EXPECT_EQ(wellColor("primary"), hexOf(fixedColor(FixedColor::blue)));
    EXPECT_EQ(model->draft().primary, "bogus");
    // Colours shown while the picker is open, then cancelled: what was stored comes back.
    pickColor("primary", std::nullopt, {QColor(10, 20, 30)});
    EXPECT_EQ(model->draft().primary, "bogus");
    pickColor("primary", QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(model->draft().primary, "#102030");
    EXPECT_EQ(wellColor("primary"), "#102030");

    theme.background = "nope";
    model->setDraft(theme);
    inspect("home.background");
    EXPECT_EQ(wellColor("background"), hexOf(fixedColor(FixedColor::black)));
    pickColor("background", QColor(0xFF, 0x00, 0x80));
    EXPECT_EQ(model->draft().background, "#FF0080");
}

// The slots are hidden in the order nav.menuButton, nav.logo, home.enterCodeButton, while the
// stored list is alphabetical, so appending to the list would not pass.
TEST_F(ElementInspectorTest, HidingIsStoredAtOnceSortedAndWithoutRepeats) {
    Theme theme = colouredTheme();
    theme.hiddenSlots = Theme::Strings{"nav.menuButton"};
    openOn(theme);
    inspect("nav.logo");
    EXPECT_FALSE(shown("hiddenNotice"));
    click("visibilitySwitch");
    inspect("home.enterCodeButton");
    click("visibilitySwitch");
    EXPECT_TRUE(control<QCheckBox>("visibilitySwitch")->isChecked());
    EXPECT_TRUE(shown("hiddenNotice"));
    QStringList noticeTexts;
    for (auto* label : control("hiddenNotice")->findChildren<QLabel*>()) noticeTexts << label->text();
    EXPECT_TRUE(noticeTexts.contains("Hidden \u2014 kiosks won't show this element.")) << noticeTexts.join("|").toStdString();
    EXPECT_EQ(storedJson("A")["hiddenSlots"],
              nlohmann::json::array({"home.enterCodeButton", "nav.logo", "nav.menuButton"}));
    // Hiding updates the saved state along with the draft. If it left the draft unsaved, the next
    // click on a switch would be refused.
    EXPECT_FALSE(model->hasUnsavedChanges());

    for (const char* slot : {"home.enterCodeButton", "nav.logo", "nav.menuButton"}) {
        inspect(slot);
        click("visibilitySwitch");
        EXPECT_FALSE(control<QCheckBox>("visibilitySwitch")->isChecked()) << slot;
        EXPECT_FALSE(shown("hiddenNotice")) << slot;
    }
    // Once the last slot is shown again the key is dropped, not stored as an empty array.
    EXPECT_FALSE(storedJson("A").contains("hiddenSlots"));
}

TEST_F(ElementInspectorTest, HidingWithUnsavedEditsIsRefusedAndTheSwitchGoesBack) {
    openOn(colouredTheme());
    inspect("home.enterCodeButton");
    edit([](Theme& t) { t.welcomeTitle = "Edited"; });
    // Taken after the edit, which lives only in the draft, so the comparison shows that the
    // refused click wrote nothing. The checkbox flips by itself when clicked and has to be set
    // back.
    const std::string before = folderState("A");
    click("visibilitySwitch");
    EXPECT_EQ(model->errorMessage(), "Save or discard your edits before hiding or showing elements.");
    EXPECT_FALSE(control<QCheckBox>("visibilitySwitch")->isChecked());
    EXPECT_FALSE(shown("hiddenNotice"));
    EXPECT_EQ(folderState("A"), before);
}

TEST_F(ElementInspectorTest, TheSwitchIsBusyUntilTheStoreAnswers) {
    openOn(colouredTheme());
    inspect("home.enterCodeButton");
    held.hold();
    // Clicked directly, with a plain processEvents after it, because click() would settle the
    // builder while the store is being held.
    control<QCheckBox>("visibilitySwitch")->click();
    QCoreApplication::processEvents();
    auto* toggle = control<QCheckBox>("visibilitySwitch");
    EXPECT_TRUE(toggle->property("busy").toBool());
    EXPECT_FALSE(toggle->isEnabled());
    // A draft redrawn meanwhile does not undo what staff set.
    Theme redrawn = model->draft();
    redrawn.welcomeTitle = "Meanwhile";
    model->setDraft(redrawn);
    // Puts the draft back to the saved state, so no unsaved edit is left when the store answers.
    // Both calls redraw the column from a draft in which the slot is not yet hidden.
    model->setDraft(model->savedSnapshot());
    QCoreApplication::processEvents();
    EXPECT_TRUE(toggle->isChecked());
    held.releaseAll();
    settleBuilder();
    ASSERT_TRUE(processEventsUntil([&] { return !toggle->property("busy").toBool(); }));
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(storedJson("A")["hiddenSlots"], nlohmann::json::array({"home.enterCodeButton"}));
}

// The button colour starts from the accent and its text colour from the background. Showing these
// values creates no style entry; only a confirmed choice does.
TEST_F(ElementInspectorTest, MainButtonColoursStartFromTheThemeAndWriteOnlyTheirField) {
    openOn(colouredTheme());
    inspect("selectPackage.nextButton");
    EXPECT_EQ(wellColor("buttonColor"), "#445566");
    EXPECT_EQ(wellColor("buttonTextColor"), "#778899");
    for (const char* reset : {"reset_buttonColor", "reset_buttonTextColor", "reset_text"}) {
        EXPECT_FALSE(shown(reset)) << reset;
    }
    EXPECT_FALSE(model->draft().slotStyles.has_value());
    // Colours shown in the picker, then cancelled: no entry is left behind.
    pickColor("buttonColor", std::nullopt, {QColor(1, 2, 3), QColor(4, 5, 6)});
    EXPECT_FALSE(model->draft().slotStyles.has_value());
    EXPECT_EQ(wellColor("buttonColor"), "#445566");

    pickColor("buttonColor", QColor(0xAB, 0xCD, 0xEF));
    ThemeSlotStyle expected;
    expected.buttonColor = "#ABCDEF";
    ASSERT_NE(storedStyle("selectPackage.nextButton"), nullptr);
    // The whole entry is compared, so this also shows that the inherited text colour was not
    // written along with the button colour.
    EXPECT_EQ(*storedStyle("selectPackage.nextButton"), expected);
    EXPECT_EQ(model->draft().slotStyles->size(), 1u);
    EXPECT_TRUE(shown("reset_buttonColor"));
    EXPECT_FALSE(shown("reset_buttonTextColor"));

    edit([](Theme& t) { (*t.slotStyles)["selectPackage.nextButton"].buttonColor = "not a colour"; });
    EXPECT_EQ(wellColor("buttonColor"), hexOf(fixedColor(FixedColor::yellow)));
    // Reset goes by whether a value is stored, not by whether it can be read, so staff can get rid
    // of a broken one.
    EXPECT_TRUE(shown("reset_buttonColor"));
    click("reset_buttonColor");
    EXPECT_EQ(wellColor("buttonColor"), "#445566");
    EXPECT_FALSE(shown("reset_buttonColor"));
    ASSERT_NE(storedStyle("selectPackage.nextButton"), nullptr);
    // Resetting clears the field but leaves an empty entry behind, unlike a cancelled picker,
    // which leaves no entry at all.
    EXPECT_EQ(*storedStyle("selectPackage.nextButton"), ThemeSlotStyle{});
}

TEST_F(ElementInspectorTest, SecondaryButtonAndHeadingShareTheTextColourWithTheirOwnStandIns) {
    Theme theme = colouredTheme();
    theme.accent = "??";
    theme.textOnBackground = "??";
    openOn(theme);
    inspect("selectPackage.clearCartButton");
    // With accent and textOnBackground both unreadable, the secondary button falls back to yellow
    // and the heading to white, although both use a well named textColor.
    EXPECT_EQ(wellColor("textColor"), hexOf(fixedColor(FixedColor::yellow)));
    EXPECT_EQ(wellColor("borderColor"), hexOf(fixedColor(FixedColor::yellow)));
    inspect("edit.header");
    EXPECT_EQ(wellColor("textColor"), "#FFFFFF");
    // The heading's theme colour is stored under "edit.heading", while the slot is "edit.header".
    // It takes the place of the unreadable textOnBackground, and the slot's own style, picked
    // next, wins over it.
    edit([](Theme& t) { t.textColors = Theme::StringMap{{"edit.heading", "#123456"}}; });
    EXPECT_EQ(wellColor("textColor"), "#123456");
    pickColor("textColor", QColor(0x65, 0x43, 0x21));
    EXPECT_EQ(storedStyle("edit.header")->textColor, "#654321");
    EXPECT_EQ(wellColor("textColor"), "#654321");
}

TEST_F(ElementInspectorTest, TheLabelTextIsStoredAsTypedAndEmptyClearsIt) {
    openOn(colouredTheme());
    inspect("selectPackage.nextButton");
    auto* field = control<QLineEdit>("field_text");
    EXPECT_EQ(field->placeholderText(), "Default");
    type("field_text", "G");
    EXPECT_EQ(storedStyle("selectPackage.nextButton")->text, "G");
    EXPECT_TRUE(shown("reset_text"));
    backspace("field_text", 1);
    ASSERT_NE(storedStyle("selectPackage.nextButton"), nullptr);
    // Deleting the last character unsets the text instead of storing an empty string, so the
    // default label applies again. The entry itself stays.
    EXPECT_EQ(storedStyle("selectPackage.nextButton")->text, std::nullopt);
    EXPECT_FALSE(shown("reset_text"));

    type("field_text", "  Go ");
    EXPECT_EQ(storedStyle("selectPackage.nextButton")->text, "  Go ");
    // The field stays the one typed in, cursor and all.
    EXPECT_EQ(control<QLineEdit>("field_text"), field);
    // Two spaces, two letters and one space make five characters. Neither the stored text nor the
    // field is trimmed while typing.
    EXPECT_EQ(field->cursorPosition(), 5);
    click("reset_text");
    EXPECT_EQ(storedStyle("selectPackage.nextButton")->text, std::nullopt);
    EXPECT_EQ(field->text(), "");
}

TEST_F(ElementInspectorTest, HeadingSizeShowsItsDefaultAndKeepsAStoredValueOutsideTheSlider) {
    openOn(colouredTheme());
    inspect("edit.header");
    auto* slider = control<QSlider>("slider_textSize");
    EXPECT_EQ(slider->value(), 24);
    EXPECT_EQ(labelText("value_textSize"), "24pt");
    EXPECT_FALSE(shown("reset_textSize"));
    edit([](Theme& t) { t.editHeadingSize = 20; });
    EXPECT_EQ(labelText("value_textSize"), "20pt");
    // The slider followed the theme's heading size from 24 to 20, and that move must not count as
    // one made by staff, so no style entry appears.
    EXPECT_FALSE(model->draft().slotStyles.has_value());

    slider->setValue(30);
    settleBuilder();
    EXPECT_EQ(storedStyle("edit.header")->textSize, 30.0);
    EXPECT_EQ(labelText("value_textSize"), "30pt");
    EXPECT_TRUE(shown("reset_textSize"));
    click("reset_textSize");
    EXPECT_EQ(storedStyle("edit.header")->textSize, std::nullopt);
    // Reset falls back to the theme's 20, not to the built-in 24.
    EXPECT_EQ(labelText("value_textSize"), "20pt");

    // Sizes of 60 and 7 are labelled as stored, while 1e300 is labelled 48pt. In each case the
    // draft keeps the exact number, so redrawing the rows must not write the slider's position
    // back.
    const std::vector<std::pair<double, QString>> stored = {{60, "60pt"}, {1e300, "48pt"}, {7, "7pt"}};
    for (const auto& [points, label] : stored) {
        // The value is copied into the capture by name, as C++17 does not let a lambda capture a
        // structured binding directly. The style map can be dereferenced because the slider step
        // above created it and the reset kept it.
        edit([points = points](Theme& t) { (*t.slotStyles)["edit.header"].textSize = points; });
        EXPECT_EQ(labelText("value_textSize"), label);
        // Another edit redraws the rows; the stored size stays until the slider moves.
        edit([](Theme& t) { t.welcomeTitle = "Other"; });
        EXPECT_EQ(storedStyle("edit.header")->textSize, points);
    }
}

}  // namespace
}  // namespace mevo::testing
