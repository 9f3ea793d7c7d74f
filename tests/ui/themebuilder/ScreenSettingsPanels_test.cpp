/*
 * Drives the theme builder's settings panels through their widgets and checks what reaches the
 * draft and the stored theme. A test stores a theme, opens the builder on it, clicks a settings
 * row and then finds controls in the open panel by object name, which joins a control type with a
 * field name. Edits go to the model's draft at once, while the stored JSON changes with a save or
 * with an artwork change. Builder actions are followed by settleBuilder() and model actions by
 * finish(), so that results are in place before they are read. Many tests turn on the difference
 * between a field that is unset and one that is empty or equal to the default.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "models/themebuilder/ThemeDrafts.h"
#include "ui/common/PackagePickers.h"
#include "ui/themebuilder/AdvancedThemeBuilderFixture.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/advanced/ElementList.h"
#include "ui/themebuilder/advanced/InspectorColumn.h"
#include "ui/themebuilder/advanced/InspectorPanels.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The message expected when store label artwork is to be changed while the draft has unsaved
// edits.
constexpr const char* kRefusal = "Save or discard your edits before changing screen artwork.";

// The leading :: is needed because this code sits in mevo::testing, where a plain testing::Test
// would be looked up in the project's own namespace. The other base supplies the builder, model,
// dialogs and theme folders.
class ScreenSettingsPanelsTest : public ::testing::Test, public AdvancedThemeBuilderFixture {
private:
    // Numbers the themes made by openCase, so that each case of a table gets a folder and name
    // that no earlier case has used.
    int cases_ = 0;

protected:
    // The theme is always stored as "A", the name that savedJson() and labelFiles() read. Tests
    // that use openCase() have to read by the name it returns instead.
    void openOn(const Theme& theme) {
        storeAndSelect("A", theme);
        openBuilder();
    }
    // A builder of its own over a theme of its own, for one case of a table; the theme's name.
    std::string openCase(const Theme& theme) {
        // The previous builder is destroyed before another theme is stored and selected, so widget
        // pointers taken from an earlier case are no longer valid here.
        builder.reset();
        const std::string name = "Case" + std::to_string(cases_++);
        storeAndSelect(name, theme);
        openBuilder();
        return name;
    }
    // The settings item `key` of `screen`, clicked in the element list.
    QWidget* openPanel(const std::string& screen, const std::string& key) {
        // The screen is selected and settled first because the row looked up next belongs to that
        // screen's element list. A missing row is recorded as a failure and gives null; ASSERT
        // cannot be used in a function that returns a value.
        builder->selectScreen(screen);
        settleBuilder();
        auto* row = builder->findChild<ElementRow*>(QString::fromStdString("row_section:" + key));
        EXPECT_NE(row, nullptr) << key;
        if (!row) return nullptr;
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        settleBuilder();
        return builder->inspector().panel();
    }
    template <typename T>
    T* control(const QString& name) {
        // The search covers the open panel only, so rows of the element list have to be looked up
        // from the builder. A missing control is recorded as a failure and comes back as null.
        auto* found = builder->inspector().panel()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // isVisibleTo asks whether the widget would show if the builder did, so the answer depends on
    // what the panel hides and not on the window being on screen. Null counts as not shown.
    bool shown(QWidget* widget) { return widget && widget->isVisibleTo(builder.get()); }
    ColorWell* well(const QString& field) { return control<ColorWell>("colorWell_" + field); }
    QToolButton* reset(const QString& field) { return control<QToolButton>("reset_" + field); }
    void pickColor(const QString& field, const QColor& color) {
        // The answer is laid ready before the click, because the click is what asks for it.
        dialogs.answerColor(color);
        auto* swatch = well(field)->findChild<QToolButton*>("colorSwatch");
        ASSERT_NE(swatch, nullptr);
        swatch->click();
        settleBuilder();
    }
    // QAbstractButton::click() does nothing on a disabled button, so a control that is wrongly
    // disabled shows up as a missing change in the test.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        button->click();
        settleBuilder();
    }
    // Typed into `field` as staff would, one key at a time.
    void type(const QString& field, const QString& text) {
        auto* line = control<QLineEdit>("field_" + field);
        ASSERT_NE(line, nullptr);
        // Keys go in at the cursor and do not replace what is there. Replacing a text takes
        // eraseAll() first.
        QTest::keyClicks(line, text);
        settleBuilder();
    }
    void eraseAll(const QString& field) {
        auto* line = control<QLineEdit>("field_" + field);
        ASSERT_NE(line, nullptr);
        // Backspace removes only what is left of the cursor, so the cursor goes to the end first,
        // without a selection. Deleting key by key sends each shorter text through the panel as an
        // edit of its own.
        line->end(false);
        while (!line->text().isEmpty()) QTest::keyClick(line, Qt::Key_Backspace);
        settleBuilder();
    }
    void chooseMode(const char* mode) {
        auto* picker = control<SegmentedPicker>("picker_storeLabelMode");
        ASSERT_NE(picker, nullptr);
        // Segments share one object name and are told apart by their tag. A mode without a segment
        // is a failure, not a silent no-op.
        for (auto* segment : picker->findChildren<QToolButton*>("segment")) {
            if (segment->property("tag").toString() == mode) return click(segment);
        }
        ADD_FAILURE() << mode;
    }
    std::optional<std::string> shownMode() { return control<SegmentedPicker>("picker_storeLabelMode")->value(); }
    // Saves the draft, waits for the save to finish and reads back what was stored, which shows
    // whether a field was left out or written empty.
    json savedJson() {
        finish(model->save());
        return storedJson("A");
    }
    // Store-label artwork in the default language (and Spanish when asked), on a clean draft.
    void storeLabelArtwork(bool spanish = false) {
        finish(model->setScreenArtwork(png("label.png"), "nav.storeLabel", std::nullopt));
        if (spanish) finish(model->setScreenArtwork(png("etiqueta.png"), "nav.storeLabel", "es"));
        settleBuilder();
        // An artwork change is refused while the draft has edits, so a leftover edit in the
        // calling test would surface here as a message.
        ASSERT_FALSE(model->errorMessage()) << *model->errorMessage();
    }
    // Reads the stored theme and not the draft. The default language's file comes first and the
    // Spanish one second; without an entry the list is empty.
    std::vector<fs::path> labelFiles() {
        std::vector<fs::path> files;
        const auto images = stored("A").screenImages.value_or(std::map<std::string, ThemeScreenImage>{});
        if (const auto found = images.find("nav.storeLabel"); found != images.end()) {
            files.push_back(folder("A") / found->second.file);
            if (found->second.es) files.push_back(folder("A") / *found->second.es);
        }
        return files;
    }
};

TEST_F(ScreenSettingsPanelsTest, WelcomeTitlesAreStoredAsTypedAndShareTheirColourWithTheTextColorsRow) {
    Theme theme = themebuilder::defaultTheme();
    theme.welcomeTitle = "Hi";
    theme.welcomeSubtitle = "There";
    openOn(theme);
    openPanel("home", "welcome");
    auto* title = control<QLineEdit>("field_welcomeTitle");
    // A widget has the keyboard focus only in the active window, so the window is activated before
    // setFocus().
    QApplication::setActiveWindow(builder.get());
    title->setFocus();
    type("welcomeTitle", " all");
    // Every key rebuilds the element list and redraws the preview; the field keeps the focus.
    EXPECT_TRUE(title->hasFocus());
    EXPECT_EQ(model->draft().welcomeTitle, "Hi all");
    // The field is not set again under the typing: the cursor stays where it was.
    EXPECT_EQ(title, control<QLineEdit>("field_welcomeTitle"));
    // "Hi" plus " all" is six characters, so 6 is the position right after the last key.
    EXPECT_EQ(title->cursorPosition(), 6);
    EXPECT_TRUE(model->hasUnsavedChanges());
    eraseAll("welcomeTitle");
    eraseAll("welcomeSubtitle");
    // The row is fetched again because the list is rebuilt on each key, which would leave an older
    // pointer dangling. Erased titles no longer count as customized, yet they are stored as empty
    // strings and not dropped.
    auto* row = builder->findChild<ElementRow*>("row_section:welcome");
    EXPECT_FALSE(row->property("customized").toBool());
    auto saved = savedJson();
    EXPECT_EQ(saved["welcomeTitle"], "");
    EXPECT_EQ(saved["welcomeSubtitle"], "");

    pickColor("textColors.home.welcome", QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(model->draft().textColors, (Theme::StringMap{{"home.welcome", "#112233"}}));
    EXPECT_TRUE(shown(reset("textColors.home.welcome")));
    // Both panels edit the same textColors entry, so the colour picked in one shows in the other,
    // and a reset there hides the reset button here.
    openPanel("home", "textColors");
    EXPECT_EQ(well("textColors.home.welcome")->swatchColor().rgba(), QColor(0x11, 0x22, 0x33).rgba());
    click(reset("textColors.home.welcome"));
    openPanel("home", "welcome");
    EXPECT_FALSE(shown(reset("textColors.home.welcome")));
    saved = savedJson();
    // Resetting the last entry removes the whole map from the stored theme instead of leaving an
    // empty object.
    EXPECT_FALSE(saved.contains("textColors")) << saved.dump();
}

// The mode is derived from the label: unset means off and any text, even an empty one, means text.
TEST_F(ScreenSettingsPanelsTest, StoreLabelModesFollowTheDraftAndTheText) {
    openOn(themebuilder::defaultTheme());
    openPanel("common", "topbar");
    EXPECT_EQ(shownMode(), "off");
    EXPECT_FALSE(shown(control<QLineEdit>("field_navStoreLabel")));
    EXPECT_FALSE(shown(control<QWidget>("graphicRow_storeLabel")));

    chooseMode("text");
    EXPECT_EQ(model->draft().navStoreLabel, "");
    EXPECT_TRUE(shown(control<QLineEdit>("field_navStoreLabel")));
    type("navStoreLabel", "Shop 12");
    EXPECT_EQ(model->draft().navStoreLabel, "Shop 12");
    // Erasing must leave an empty string and not an unset label; otherwise the mode would jump to
    // off and the field would vanish while someone is typing.
    eraseAll("navStoreLabel");
    EXPECT_EQ(model->draft().navStoreLabel, "");
    EXPECT_EQ(shownMode(), "text");
    chooseMode("off");
    EXPECT_EQ(model->draft().navStoreLabel, std::nullopt);

    // Without artwork the graphic mode cannot be had: nothing changes and Off shows again.
    const Theme before = model->draft();
    chooseMode("graphic");
    EXPECT_EQ(model->draft(), before);
    EXPECT_EQ(shownMode(), "off");
    EXPECT_FALSE(model->errorMessage());
}

// On a clean draft, leaving the graphic deletes its file and entry, and then sets the label: off
// clears it, text keeps an existing one and turns an unset one into an empty string. With another
// edit pending the change is refused as a whole, so label, file and mode all stay.
TEST_F(ScreenSettingsPanelsTest, LeavingTheGraphicRemovesTheArtworkFirstOnlyOnACleanDraft) {
    struct Case {
        const char* chosen;
        std::optional<std::string> label;  // stored before
        bool otherEdit;
        std::optional<std::string> labelAfter;
        const char* modeAfter;
    };
    const std::vector<Case> cases = {
        {"off", std::nullopt, false, std::nullopt, "off"},
        {"text", std::nullopt, false, "", "text"},
        {"off", "Shop 12", false, std::nullopt, "off"},
        {"text", "Shop 12", false, "Shop 12", "text"},
        {"off", std::nullopt, true, std::nullopt, "graphic"},
        {"text", std::nullopt, true, std::nullopt, "graphic"},
    };
    for (const auto& [chosen, label, otherEdit, labelAfter, modeAfter] : cases) {
        SCOPED_TRACE(std::string(chosen) + (otherEdit ? " with an edit" : "") + " " + label.value_or("-"));
        Theme theme = themebuilder::defaultTheme();
        theme.navStoreLabel = label;
        const std::string name = openCase(theme);
        storeLabelArtwork();
        openPanel("common", "topbar");
        EXPECT_EQ(shownMode(), "graphic");
        EXPECT_EQ(model->draft().navStoreLabel, label);
        // The path is taken before the mode changes, because afterwards the stored theme may no
        // longer name the file. labelFiles() cannot serve here, as it reads theme "A".
        const auto files = [&] {
            const auto images = stored(name).screenImages.value_or(std::map<std::string, ThemeScreenImage>{});
            const auto found = images.find("nav.storeLabel");
            return found == images.end() ? std::optional<fs::path>() : folder(name) / found->second.file;
        }();
        ASSERT_TRUE(files && fs::exists(*files));
        // The edit comes after the artwork was stored, since storing it needs a clean draft.
        if (otherEdit) editDraft(*model, [](Theme& draft) { draft.welcomeTitle = "Edited"; });

        chooseMode(chosen);
        EXPECT_EQ(model->draft().navStoreLabel, labelAfter);
        EXPECT_EQ(shownMode(), modeAfter);
        EXPECT_TRUE(control<SegmentedPicker>("picker_storeLabelMode")->isEnabled());
        if (otherEdit) {
            EXPECT_EQ(model->errorMessage(), kRefusal);
            EXPECT_TRUE(fs::exists(*files));
            EXPECT_TRUE(storedJson(name)["screenImages"].contains("nav.storeLabel"));
            // Cleared for the next case, in which storeLabelArtwork() requires that no message is
            // set.
            model->setErrorMessage(std::nullopt);
        } else {
            EXPECT_FALSE(model->errorMessage());
            EXPECT_FALSE(fs::exists(*files));
            EXPECT_FALSE(storedJson(name).value("screenImages", json::object()).contains("nav.storeLabel"));
        }
    }
}

// Artwork takes precedence over a label text: the mode is graphic while "Shop 12" stays in the
// draft, ready to be shown again once the artwork is removed.
TEST_F(ScreenSettingsPanelsTest, TheGraphicIsChosenAndRemovedInEveryLanguageWithTheButtonBusyMeanwhile) {
    Theme theme = themebuilder::defaultTheme();
    theme.navStoreLabel = "Shop 12";
    openOn(theme);
    storeLabelArtwork(true);
    openPanel("common", "topbar");
    EXPECT_EQ(shownMode(), "graphic");
    EXPECT_EQ(model->draft().navStoreLabel, "Shop 12");
    EXPECT_TRUE(shown(control<QToolButton>("remove_storeLabel")));
    auto* thumbnail = control<QLabel>("thumbnail_storeLabel");
    // The thumbnail can arrive after the panel has settled, so events are processed until it has a
    // picture. Its height is then compared in device-independent pixels, which do not vary with
    // the screen's pixel ratio.
    ASSERT_TRUE(processEventsUntil([&] { return !thumbnail->pixmap().isNull(); }));
    EXPECT_EQ(thumbnail->pixmap().deviceIndependentSize().height(), 28);

    // Cancelled: nothing asked of the model.
    const std::string before = folderState("A");
    dialogs.answerFiles({});
    click(control<QPushButton>("choose_storeLabel"));
    EXPECT_EQ(folderState("A"), before);
    const auto& asked = std::get<OpenFilesRequest>(dialogs.asked().back().request);
    EXPECT_EQ(asked.title, "Choose Store Label Graphic");
    EXPECT_EQ(asked.acceptLabel, "Use");
    EXPECT_FALSE(asked.allowsMultiple);

    // Work is held back so that the busy state lasts long enough to be seen. The button is clicked
    // directly, since the click() helper would settle the builder before the checks.
    held.hold();
    dialogs.answerFiles({png("new-label.png")});
    auto* choose = control<QPushButton>("choose_storeLabel");
    choose->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(choose->isEnabled());
    EXPECT_TRUE(shown(control<QProgressBar>("busy_storeLabel")));
    held.releaseAll();
    settleBuilder();
    EXPECT_TRUE(choose->isEnabled());
    EXPECT_FALSE(shown(control<QProgressBar>("busy_storeLabel")));
    const auto files = labelFiles();
    // Choosing replaces the default language's picture and leaves the Spanish one in place, so
    // there are still two files and the first has the new contents.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(readFile(files[0]), readFile(png("new-label.png")));

    click(control<QToolButton>("remove_storeLabel"));
    EXPECT_TRUE(labelFiles().empty());
    // The paths were collected before the removal, which is what lets the test prove that both
    // languages' files are gone.
    for (const auto& file : files) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_EQ(shownMode(), "text");
    EXPECT_EQ(model->draft().navStoreLabel, "Shop 12");
}

// The picked path has no picture behind it. The failed change must leave the earlier artwork in
// use and the button ready for another try.
TEST_F(ScreenSettingsPanelsTest, AFailedArtworkChangeLeavesTheMessageAndFreesTheButton) {
    openOn(themebuilder::defaultTheme());
    storeLabelArtwork();
    openPanel("common", "topbar");
    dialogs.answerFiles({home.path() / "picked" / "gone.png"});
    click(control<QPushButton>("choose_storeLabel"));
    EXPECT_TRUE(model->errorMessage());
    EXPECT_TRUE(control<QPushButton>("choose_storeLabel")->isEnabled());
    EXPECT_EQ(shownMode(), "graphic");
}

// Each case changes the default theme in one respect. An unset field shows its fallback colour,
// and the fixed colour if the fallback is invalid too. A field that holds an invalid text goes
// straight to the fixed colour: "zzz" shows white although textOnBackground is "#040506". The
// reset button follows whether something is stored, valid or not.
TEST_F(ScreenSettingsPanelsTest, ColourRowsShowTheValueElseTheFallbackElseTheFixedColour) {
    struct Case {
        const char* screen;
        const char* item;
        QString field;
        std::function<void(Theme&)> stored;
        QColor shown;
        bool resetShown;
    };
    const std::vector<Case> cases = {
        {"common", "topbar", "cartIconColor", [](Theme& t) { t.primary = "#123456"; }, QColor("#123456"), false},
        {"common", "topbar", "cartIconColor", [](Theme& t) { t.cartIconColor = "nope"; }, Qt::green, true},
        {"common", "topbar", "cartIconColor", [](Theme& t) { t.primary = "bad"; }, Qt::green, false},
        {"preview", "cartBar", "cartBarColor", [](Theme& t) { t.background = "#202122"; }, QColor("#202122"), false},
        {"preview", "cartBar", "cartBarColor", [](Theme& t) { t.cartBarColor = "nope"; }, Qt::transparent, true},
        {"preview", "cartBar", "cartBarColor", [](Theme& t) { t.cartBarColor = "#00ff00"; }, Qt::green, true},
        {"preview", "packageHeading", "packageHeadingColor", [](Theme& t) { t.textOnBackground = "#ABCDEF"; },
         QColor("#ABCDEF"), false},
        {"preview", "packageHeading", "packageHeadingColor", [](Theme& t) { t.textOnBackground = "x"; }, Qt::white,
         false},
        // Text colour rows fall back by where the section sits.
        {"preview", "textColors", "textColors.preview.cartBar",
         [](Theme& t) { t.textOnPrimary = "#010203"; t.textOnBackground = "#040506"; }, QColor("#010203"), false},
        {"preview", "textColors", "textColors.selectPackage.heading",
         [](Theme& t) { t.textOnPrimary = "#010203"; t.textOnBackground = "#040506"; }, QColor("#040506"), false},
        {"preview", "textColors", "textColors.selectPackage.heading",
         [](Theme& t) { t.textColors = Theme::StringMap{{"selectPackage.heading", "zzz"}}; t.textOnBackground = "#040506"; },
         Qt::white, true},
        {"common", "topbar", "textColors.nav.title", [](Theme& t) { t.textOnPrimary = "#0A0B0C"; }, QColor("#0A0B0C"),
         false},
    };
    for (const auto& [screen, item, field, storedValues, colour, resetShown] : cases) {
        SCOPED_TRACE(field.toStdString() + " " + QColor(colour).name(QColor::HexArgb).toStdString());
        Theme theme = themebuilder::defaultTheme();
        storedValues(theme);
        openCase(theme);
        openPanel(screen, item);
        // rgba() brings both sides to the same 8-bit form with alpha, so a transparent swatch is
        // told from a black one.
        EXPECT_EQ(well(field)->swatchColor().rgba(), colour.rgba());
        EXPECT_EQ(shown(reset(field)), resetShown);
        // Showing a fallback must not write it into the draft.
        EXPECT_FALSE(model->hasUnsavedChanges());
    }
}

TEST_F(ScreenSettingsPanelsTest, TextColorRowsAreTheScreensAndResetKeepsOtherEntries) {
    Theme theme = themebuilder::defaultTheme();
    theme.textColors = Theme::StringMap{{"selectPackage.heading", "#111111"}, {"preview.cartBar", "#222222"}};
    openOn(theme);
    auto* panel = openPanel("preview", "textColors");
    // The wells are listed in the order in which the panel holds them, so the comparison pins the
    // order of the rows as well as their number.
    std::vector<QString> rows;
    for (auto* found : panel->findChildren<ColorWell*>()) rows.push_back(found->objectName());
    EXPECT_EQ(rows, (std::vector<QString>{"colorWell_textColors.selectPackage.heading",
                                          "colorWell_textColors.preview.cartBar"}));
    click(reset("textColors.preview.cartBar"));
    // Only the entry that was reset goes; the heading's stays in the map.
    EXPECT_EQ(model->draft().textColors, (Theme::StringMap{{"selectPackage.heading", "#111111"}}));
    // The panel was not built again for the edit.
    EXPECT_EQ(builder->inspector().panel(), panel);
    pickColor("textColors.preview.cartBar", QColor(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(savedJson()["textColors"]["preview.cartBar"], "#ABCDEF");

    builder->selectScreen("selectPackage");
    settleBuilder();
    // The panel is built straight from the table of panel builders and not through a row click. It
    // has no parent, so the unique_ptr owns it and deletes it.
    std::unique_ptr<QWidget> gallery(settingsPanels().at("textColors")(*builder, nullptr));
    EXPECT_TRUE(gallery->findChildren<ColorWell*>().empty());
}

// Both fields have one value that is written as unset: true for the switch and the empty text for
// the note. Turning the switch off stores false, and a note of spaces counts as text. The welcome
// titles differ, as they keep an empty string.
TEST_F(ScreenSettingsPanelsTest, CartBarNoteAndStartOverWriteNoneRatherThanEmptyOrTrue) {
    Theme theme = themebuilder::defaultTheme();
    theme.showStartOver = true;
    openOn(theme);
    openPanel("preview", "cartBar");
    auto* startOver = control<QCheckBox>("switch_showStartOver");
    EXPECT_TRUE(startOver->isChecked());
    click(startOver);
    EXPECT_EQ(model->draft().showStartOver, false);
    click(startOver);
    EXPECT_EQ(model->draft().showStartOver, std::nullopt);

    type("cartBarNote", "Cash");
    EXPECT_EQ(model->draft().cartBarNote, "Cash");
    eraseAll("cartBarNote");
    EXPECT_EQ(model->draft().cartBarNote, std::nullopt);
    type("cartBarNote", "   ");
    auto saved = savedJson();
    EXPECT_EQ(saved["cartBarNote"], "   ");
    EXPECT_FALSE(saved.contains("showStartOver"));
}

// An unset size shows its standard value, 15 or 14, without a reset button. Moving the slider
// stores the number, and resetting clears the field again instead of storing 15.
TEST_F(ScreenSettingsPanelsTest, SizeRowsShowTheStandardSizeAndStoreWholeNumbers) {
    openOn(themebuilder::defaultTheme());
    openPanel("preview", "packageHeading");
    auto* heading = control<QSlider>("slider_packageSectionHeadingSize");
    EXPECT_EQ(heading->value(), 15);
    EXPECT_EQ(control<QLabel>("value_packageSectionHeadingSize")->text(), "15pt");
    EXPECT_EQ(control<QLabel>("value_packageHeadingSize")->text(), "14pt");
    EXPECT_FALSE(shown(reset("packageSectionHeadingSize")));
    EXPECT_FALSE(shown(reset("packageHeadingSize")));

    // setValue() stands in for dragging: it emits the slider's change signal, which is what edits
    // the draft.
    heading->setValue(20);
    settleBuilder();
    EXPECT_EQ(model->draft().packageSectionHeadingSize, 20.0);
    EXPECT_EQ(control<QLabel>("value_packageSectionHeadingSize")->text(), "20pt");
    auto* headingReset = reset("packageSectionHeadingSize");
    EXPECT_TRUE(shown(headingReset));
    EXPECT_EQ(headingReset->text(), "Reset size");
    EXPECT_EQ(headingReset->toolTip(), "Back to default section heading size (15pt)");
    EXPECT_EQ(savedJson()["packageSectionHeadingSize"], 20);
    click(headingReset);
    EXPECT_EQ(model->draft().packageSectionHeadingSize, std::nullopt);
    EXPECT_EQ(heading->value(), 15);
    EXPECT_EQ(control<QLabel>("value_packageSectionHeadingSize")->text(), "15pt");
}

// The label shows the stored size cut to a whole number, 17.6 as 17pt, even outside the slider's
// range, as with 4 and 50. A number too large to show that way appears as 36pt. Opening the panel
// leaves the stored value as it is.
TEST_F(ScreenSettingsPanelsTest, StoredSizesTheSliderCannotHoldAreShownAndKept) {
    struct Case {
        double stored;
        QString label;
    };
    const std::vector<Case> cases = {{17.6, "17pt"}, {50, "50pt"}, {1e300, "36pt"}, {4, "4pt"}};
    for (const auto& [size, label] : cases) {
        SCOPED_TRACE(size);
        Theme theme = themebuilder::defaultTheme();
        theme.packageHeadingSize = size;
        openCase(theme);
        openPanel("preview", "packageHeading");
        EXPECT_EQ(control<QLabel>("value_packageHeadingSize")->text(), label);
        EXPECT_TRUE(shown(reset("packageHeadingSize")));
        EXPECT_EQ(model->draft().packageHeadingSize, size);
        EXPECT_FALSE(model->hasUnsavedChanges());
        // The first move stores a whole number within the range.
        auto* slider = control<QSlider>("slider_packageHeadingSize");
        // The slider has to really move, because setting its present value emits nothing. It goes
        // one step down, or up when it already stands at its minimum, as it can after a stored
        // size below the range.
        slider->setValue(slider->value() == slider->minimum() ? slider->minimum() + 1 : slider->value() - 1);
        settleBuilder();
        // An unset size becomes -1 here, which fails the check against 10.
        const double moved = model->draft().packageHeadingSize.value_or(-1);
        EXPECT_EQ(moved, std::round(moved));
        EXPECT_GE(moved, 10);
        EXPECT_LE(moved, 36);
    }
}

// In these fields only # with six hex digits passes for a colour. "red" and the eight-digit form
// are rejected although QColor can read both, so the wells show black for the background and white
// for the text.
TEST_F(ScreenSettingsPanelsTest, BodyColoursShowBlackAndWhiteForTextsThatAreNoColourAndWriteUpperCase) {
    struct Case {
        std::string text;
        QColor background;
        QColor body;
    };
    const std::vector<Case> cases = {
        {"", Qt::black, Qt::white},
        {"red", Qt::black, Qt::white},
        {"#12345", Qt::black, Qt::white},
        {"#12345678", Qt::black, Qt::white},
        {"#1b5e20", QColor(0x1B, 0x5E, 0x20), QColor(0x1B, 0x5E, 0x20)},
    };
    for (const auto& [text, background, body] : cases) {
        SCOPED_TRACE(text);
        Theme theme = themebuilder::defaultTheme();
        theme.background = text;
        theme.textOnBackground = text;
        openCase(theme);
        openPanel("common", "bodyDefaults");
        EXPECT_EQ(well("background")->swatchColor().rgba(), background.rgba());
        EXPECT_EQ(well("textOnBackground")->swatchColor().rgba(), body.rgba());
        EXPECT_EQ(model->draft().background, text);
        EXPECT_FALSE(model->hasUnsavedChanges());
        // These two fields have no reset button at all, so the whole panel is searched for names
        // that start with reset_.
        EXPECT_EQ(builder->inspector().panel()->findChildren<QToolButton*>(QRegularExpression("^reset_")).size(), 0);
    }
    // Runs on the builder of the last case, whose texts are valid. The channels 10, 20 and 171 are
    // 0A, 14 and AB in hex.
    pickColor("background", QColor(10, 20, 171));
    EXPECT_EQ(model->draft().background, "#0A14AB");
    // A cancelled pick puts back the text from before, even one that is no colour.
    dialogs.answerColor(std::nullopt, {QColor(1, 2, 3)});
    auto* swatch = well("textOnBackground")->findChild<QToolButton*>("colorSwatch");
    swatch->click();
    settleBuilder();
    // The text returns in its stored lower case. Had it been written again from the colour, it
    // would read "#1B5E20".
    EXPECT_EQ(model->draft().textOnBackground, "#1b5e20");
}

TEST_F(ScreenSettingsPanelsTest, AutoReturnStartsAtThirtyAndStepsWithinItsRange) {
    openOn(themebuilder::defaultTheme());
    openPanel("orderConfirmation", "autoReturn");
    auto* toggle = control<QCheckBox>("switch_orderConfirmationTimeout");
    auto* stepper = control<QWidget>("stepper_orderConfirmationTimeout");
    auto* up = control<QToolButton>("stepUp_orderConfirmationTimeout");
    auto* down = control<QToolButton>("stepDown_orderConfirmationTimeout");
    auto* value = control<QLabel>("value_orderConfirmationTimeout");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(shown(stepper));
    click(toggle);
    EXPECT_EQ(model->draft().orderConfirmationTimeout, 30);
    EXPECT_TRUE(shown(stepper));
    EXPECT_EQ(value->text(), "30 seconds");
    // Steps are 5 seconds: 25 presses from 30 would reach 155, so the value stops at 120.
    for (int press = 0; press < 25; ++press) up->click();
    settleBuilder();
    EXPECT_EQ(model->draft().orderConfirmationTimeout, 120);
    // From 120, 23 presses reach 5 and the other seven change nothing.
    for (int press = 0; press < 30; ++press) down->click();
    settleBuilder();
    EXPECT_EQ(model->draft().orderConfirmationTimeout, 5);
    EXPECT_EQ(value->text(), "5 seconds");
    // 5 + 14 * 5 = 75, a value away from both ends and from the starting 30.
    for (int press = 0; press < 14; ++press) up->click();
    settleBuilder();
    EXPECT_EQ(model->draft().orderConfirmationTimeout, 75);
    click(toggle);
    EXPECT_EQ(model->draft().orderConfirmationTimeout, std::nullopt);
    EXPECT_FALSE(shown(stepper));
    // Switching off forgets the 75, so switching on again starts from 30.
    click(toggle);
    EXPECT_EQ(model->draft().orderConfirmationTimeout, 30);
}

// A step starts from the stored number and is then brought into the range 5 to 120. From 33 it
// gives 38 and not the next multiple of 5, and from 300 one step down gives 120, not 295.
TEST_F(ScreenSettingsPanelsTest, AStoredTimeoutOutsideTheRangeIsShownAsStoredUntilStepped) {
    struct Case {
        std::int64_t stored;
        bool up;
        std::int64_t stepped;
    };
    const std::vector<Case> cases = {{0, true, 5}, {300, false, 120}, {33, true, 38}};
    for (const auto& [storedSeconds, up, stepped] : cases) {
        SCOPED_TRACE(storedSeconds);
        Theme theme = themebuilder::defaultTheme();
        theme.orderConfirmationTimeout = storedSeconds;
        openCase(theme);
        openPanel("orderConfirmation", "autoReturn");
        EXPECT_TRUE(control<QCheckBox>("switch_orderConfirmationTimeout")->isChecked());
        EXPECT_EQ(control<QLabel>("value_orderConfirmationTimeout")->text(),
                  QString::number(storedSeconds) + " seconds");
        EXPECT_FALSE(model->hasUnsavedChanges());
        click(control<QToolButton>(up ? "stepUp_orderConfirmationTimeout" : "stepDown_orderConfirmationTimeout"));
        EXPECT_EQ(model->draft().orderConfirmationTimeout, stepped);
    }
}

// The reverse of showStartOver: here false is the value that is written as unset, so a stored
// false looks the same as none and disappears after switching on and off.
TEST_F(ScreenSettingsPanelsTest, AutoFillIsStoredAsTrueOrNotAtAll) {
    Theme theme = themebuilder::defaultTheme();
    theme.digitalDownloadAutoFillEmail = false;
    openOn(theme);
    openPanel("digitalDownload", "digitalDownloadSettings");
    auto* toggle = control<QCheckBox>("switch_digitalDownloadAutoFillEmail");
    EXPECT_FALSE(toggle->isChecked());
    click(toggle);
    EXPECT_EQ(model->draft().digitalDownloadAutoFillEmail, true);
    EXPECT_EQ(savedJson()["digitalDownloadAutoFillEmail"], true);
    click(toggle);
    EXPECT_FALSE(savedJson().contains("digitalDownloadAutoFillEmail"));
}

// The open panel has to follow a change that comes from the model and not from its own controls.
// The stored values differ from the defaults, so going back to 22 or "Cash only" cannot be
// mistaken for a reset to the standard size or to an empty note.
TEST_F(ScreenSettingsPanelsTest, DiscardPutsTheStoredValuesBackInTheOpenPanel) {
    Theme theme = themebuilder::defaultTheme();
    theme.packageSectionHeadingSize = 22;
    theme.cartBarNote = "Cash only";
    openOn(theme);
    openPanel("preview", "cartBar");
    eraseAll("cartBarNote");
    type("cartBarNote", "Card only");
    pickColor("cartBarColor", QColor(0x33, 0x44, 0x55));
    EXPECT_TRUE(model->hasUnsavedChanges());
    model->discardChanges();
    settleBuilder();
    EXPECT_EQ(control<QLineEdit>("field_cartBarNote")->text(), "Cash only");
    // The stored theme sets no cart bar colour, so discarding the pick hides the reset button
    // again.
    EXPECT_FALSE(shown(reset("cartBarColor")));

    openPanel("preview", "packageHeading");
    control<QSlider>("slider_packageSectionHeadingSize")->setValue(30);
    settleBuilder();
    EXPECT_TRUE(model->hasUnsavedChanges());
    model->discardChanges();
    settleBuilder();
    EXPECT_EQ(control<QSlider>("slider_packageSectionHeadingSize")->value(), 22);
    EXPECT_EQ(control<QLabel>("value_packageSectionHeadingSize")->text(), "22pt");
    // Refreshing the slider and its label must not count as an edit, or discarding would leave the
    // draft changed once more.
    EXPECT_FALSE(model->hasUnsavedChanges());
}

}  // namespace
}  // namespace mevo::testing
