/*
 * Drives the theme editor and its field bindings against a real model and theme store. The first
 * two tests cover the editor's maps of image paths, which reload when a watched draft value
 * changes; the last two bind a plain widget to an optional draft field and check both directions.
 * An editor test stores and selects its theme first and hosts the editor afterwards, then
 * processes events until the maps hold what it expects.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "models/themebuilder/ThemeDrafts.h"
#include "ui/themebuilder/ThemeBuilderTabFixture.h"
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"
#include "ui/themebuilder/editor/EditorUrlCaches.h"

namespace mevo {
namespace theme_builder_editor_test {

namespace fs = std::filesystem;
using testing::processEventsUntil;
using Path = fs::path;

class ThemeBuilderEditorTest : public ::testing::Test, protected testing::ThemeBuilderTabFixture {
protected:
    // An editor on the fixture's model, as a host builds it.
    void host() {
        ThemeBuilderEditor::Inputs inputs;
        inputs.model = model.get();
        inputs.themes = service;
        inputs.settings = settings;
        inputs.tasks = &tasks;
        inputs.settingsWriter = writer.get();
        inputs.dialogs = &dialogs;
        editor = std::make_unique<ThemeBuilderEditor>(std::move(inputs), ThemeBuilderEditor::startState(*settings));
        editor->resize(600, 400);
        editor->show();
    }
    const EditorUrlCaches& urls() { return editor->urls(); }
    void image(const std::string& theme, const std::string& file) {
        const auto path = folder(theme) / file;
        fs::create_directories(path.parent_path());
        testing::writePng(path, 4, 4);
    }
    // The theme with images stored under these names, selected.
    void selectTheme(const std::string& name, const Theme& theme, const std::vector<std::string>& files) {
        service->createTheme(name, std::nullopt, theme);
        for (const auto& file : files) image(name, file);
        finish(model->refresh());
        finish(model->select(name));
    }
    // Keeps the keys and cuts each path to its file name, so a whole map can be compared in one
    // go.
    std::map<std::string, std::string> names(const std::map<std::string, Path>& urls) {
        std::map<std::string, std::string> out;
        for (const auto& [key, path] : urls) out[key] = path.filename().string();
        return out;
    }

    // Belongs to the derived class, so it is destroyed before the fixture's model, tasks and
    // dialogs, whose addresses it was given.
    std::unique_ptr<ThemeBuilderEditor> editor;
};

TEST_F(ThemeBuilderEditorTest, ReloadsFindOnlyExistingFilesAndUsableCarouselNames) {
    Theme theme = themebuilder::defaultTheme();
    theme.splashImagePath = "splash.png";
    theme.logoImagePath = "gone.png";
    theme.packageGraphics = Theme::StringMap{{"P1", "p1.png"}, {"P2", "p2-missing.png"}, {"P3", ""}};
    // Six entries leave two. "a/b.png" and "x..png" exist on disk but are still left out for their
    // form, "missing.png" has no file, and the second "one.png" falls on the same key as the
    // first.
    theme.splashCarousel =
        Theme::Strings{"a/b.png", "x..png", "missing.png", "one.png", "two.png", "one.png"};
    selectTheme("T", theme, {"splash.png", "p1.png", "a/b.png", "x..png", "one.png", "two.png"});
    host();
    ASSERT_TRUE(processEventsUntil([&] { return !urls().carouselURLs().empty() && !urls().imageURLs().empty(); }));
    ASSERT_TRUE(processEventsUntil([&] { return !urls().packageGraphicURLs().empty(); }));
    // Only the splash counts: the logo names "gone.png", which was never written.
    EXPECT_EQ(urls().imageURLs().size(), 1u);
    EXPECT_EQ(urls().imageURLs().at(ThemeImageSlot::splash), folder("T") / "splash.png");
    EXPECT_EQ(names(urls().packageGraphicURLs()), (std::map<std::string, std::string>{{"P1", "p1.png"}}));
    EXPECT_EQ(names(urls().carouselURLs()),
              (std::map<std::string, std::string>{{"one.png", "one.png"}, {"two.png", "two.png"}}));
    EXPECT_EQ(urls().carouselURLs().at("one.png"), folder("T") / "one.png");

    // A changed watched value reloads: the logo's file now exists under a new name.
    image("T", "logo.png");
    Theme draft = model->draft();
    draft.logoImagePath = "logo.png";
    model->setDraft(draft);
    EXPECT_TRUE(processEventsUntil([&] { return urls().imageURLs().size() == 2; }));
}

TEST_F(ThemeBuilderEditorTest, AnOlderReloadFinishingLastLeavesTheNewerMaps) {
    Theme theme = themebuilder::defaultTheme();
    theme.splashImagePath = "one.png";
    selectTheme("T", theme, {"one.png", "two.png", "three.png"});
    host();
    ASSERT_TRUE(processEventsUntil([&] { return urls().imageURLs().size() == 1; }));

    // Holding starts once the first reload has arrived, so the two jobs counted below come from
    // the two draft changes alone.
    held.hold();
    for (const char* file : {"two.png", "three.png"}) {
        Theme draft = model->draft();
        draft.splashImagePath = file;
        model->setDraft(draft);
    }
    ASSERT_EQ(held.heldCount(), 2u);
    // Runs the "three.png" reload first. The "two.png" job, started earlier, then finishes last
    // and must not overwrite the newer result.
    held.releaseLast();
    ASSERT_TRUE(processEventsUntil(
        [&] { return urls().imageURLs().at(ThemeImageSlot::splash).filename() == "three.png"; }));
    held.releaseAll();
    // Nothing should change here, so there is no condition to wait for; a few rounds give the
    // older result time to arrive if it were going to be published.
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    EXPECT_EQ(urls().imageURLs().at(ThemeImageSlot::splash).filename(), "three.png");
}

TEST_F(ThemeBuilderEditorTest, ATextFieldWritesEachKeystrokeAndKeepsWhatWasTyped) {
    selectTheme("T", themebuilder::defaultTheme(), {});
    QLineEdit field;
    bindDraftTextField(&field, *model, &Theme::skipButtonText);
    field.show();
    field.setFocus();

    // Blank text is stored as an absent value, yet the field keeps its three spaces. The binding
    // must not write the draft's empty value back over what is being typed.
    QTest::keyClicks(&field, "   ");
    EXPECT_FALSE(model->draft().skipButtonText.has_value());
    EXPECT_EQ(field.text(), "   ");
    EXPECT_FALSE(model->hasUnsavedChanges());

    // With one visible character the text is stored untrimmed: three spaces, "x" and a space make
    // five characters, and the cursor stands after the fifth.
    QTest::keyClicks(&field, "x ");
    EXPECT_EQ(model->draft().skipButtonText, "   x ");
    EXPECT_EQ(field.cursorPosition(), 5);

    // A change from elsewhere shows; a cleared field shows empty text.
    Theme draft = model->draft();
    draft.skipButtonText = "Skip";
    model->setDraft(draft);
    EXPECT_EQ(field.text(), "Skip");
    field.selectAll();
    // One key press deletes the whole selection. The draft then holds no value rather than an
    // empty string.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_FALSE(model->draft().skipButtonText.has_value());
    EXPECT_EQ(field.text(), "");
}

TEST_F(ThemeBuilderEditorTest, APickerStoresItsEmptyChoiceAsAbsentAndKeepsAnUnknownValue) {
    Theme theme = themebuilder::defaultTheme();
    // No item carries "legacy", so the picker shows no choice (index -1), and binding it leaves
    // the draft as it was.
    theme.nudgeMode = "legacy";
    selectTheme("T", theme, {});
    QComboBox picker;
    picker.addItem("Account-wide", "");
    picker.addItem("Per package", "perPackage");
    picker.addItem("Space", " ");
    bindDraftPicker(&picker, *model, &Theme::nudgeMode);
    EXPECT_EQ(picker.currentIndex(), -1);
    EXPECT_FALSE(model->hasUnsavedChanges());

    // Emitting the signal stands for a user's choice but doesn't move the picker itself; the index
    // checked below comes back through the draft. A single space is stored as it is here, unlike
    // in the text field.
    Q_EMIT picker.activated(2);
    EXPECT_EQ(model->draft().nudgeMode, " ");
    Q_EMIT picker.activated(0);
    EXPECT_FALSE(model->draft().nudgeMode.has_value());
    EXPECT_EQ(picker.currentIndex(), 0);

    Theme draft = model->draft();
    draft.nudgeMode = "perPackage";
    model->setDraft(draft);
    EXPECT_EQ(picker.currentIndex(), 1);
}

}  // namespace theme_builder_editor_test
}  // namespace mevo
