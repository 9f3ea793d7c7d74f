/*
 * Drives the artwork controls of the element inspector and checks the outcome where it lands: in
 * the panel, the theme folder, the stored theme, the library index and the model's error message.
 * Each case stores a theme, puts image files and library entries on disk, selects an element and
 * then works the controls. Images decode while events run, so the helpers wait for them before a
 * test reads what is shown. Answers for file choosers are queued before the click that opens one,
 * and work is held back where a busy state has to be seen.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "models/MediaLibraryIndex.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "ui/common/PackagePickers.h"
#include "ui/themebuilder/ElementInspectorFixture.h"
#include "ui/themebuilder/advanced/inspector/LibraryTile.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
using themebuilder::LanguageChoice;

// The ids also serve as widget names: tile() looks for "libraryTile_" followed by the id. The
// tests give kUnknown no recorded size and delete the file of kGone.
constexpr const char* kPlain = "A1B2C3D4-0000-4000-8000-000000000001";
constexpr const char* kWide = "A1B2C3D4-0000-4000-8000-000000000002";
constexpr const char* kUnknown = "A1B2C3D4-0000-4000-8000-000000000003";
constexpr const char* kSpanish = "A1B2C3D4-0000-4000-8000-000000000004";
constexpr const char* kGone = "A1B2C3D4-0000-4000-8000-000000000005";

class ElementGraphicTest : public ::testing::Test, public ElementInspectorFixture {
protected:
    // Replaces the whole screenImages map, so the slot is the theme's only entry and removing it
    // leaves the map empty. The image's fields run default, Spanish, French: {"code.png", nullopt,
    // "code-fr.png"} has no Spanish version. Only the record is made here; the files it names have
    // to be written separately.
    static Theme withArtwork(const std::string& slot, ThemeScreenImage image) {
        Theme theme = themebuilder::defaultTheme();
        theme.screenImages = std::map<std::string, ThemeScreenImage>{{slot, std::move(image)}};
        return theme;
    }
    // The tests call this between openOn and the first inspectElement, so the file is there when
    // the column first looks for it.
    void writeArtwork(const std::string& name) { writePng(folder("A") / name, 8, 6); }
    // Sets the language through the builder instead of clicking the picker. Another language can
    // mean another image, so the wait at the end is what makes a following shown() check valid.
    void language(LanguageChoice choice) {
        builder->setInspectorLanguage(choice);
        settleBuilder();
        waitForImages();
    }
    // Until the current artwork and the thumbnails have decoded (or failed to).
    void waitForImages() {
        // Either widget marks the end of loading: the image when the file decoded, the line when
        // there is none or it failed. An ASSERT in a helper leaves only the helper, so after a
        // timeout the calling test still runs on.
        ASSERT_TRUE(processEventsUntil([&] {
            return shown("currentArtworkImage") || shown("noArtworkLine");
        }));
        settleBuilder();
    }
    void inspectElement(const std::string& slot) {
        inspect(slot);
        waitForImages();
    }
    // Width and height are only what the index records. fillLibrary writes each file as 12 by 6
    // pixels whatever is given here, so a size warning seen in a test comes from the record and
    // not from the picture. All assets share one time stamp and cannot be told apart by age.
    static MediaAsset asset(const char* id, const char* file, std::optional<std::string> language,
                            std::optional<std::int64_t> width, std::optional<std::int64_t> height,
                            const std::string& slot = "home.enterCodeButton") {
        return MediaAsset{id, file, slot, std::move(language), std::string("Set ") + file, width, height,
                          Clock::TimePoint(std::chrono::seconds(1'700'000'000))};
    }
    // A library of images for the code button, read by the model.
    void fillLibrary(const std::vector<MediaAsset>& assets) {
        // The index is written straight to disk, past the model, so the model has to reload before
        // it knows the assets. The images go first so that they exist by the time tiles ask for
        // thumbnails.
        fs::create_directories(library->libraryFolder());
        for (const auto& entry : assets) writePng(library->libraryFolder() / entry.file, 12, 6);
        writeText(library->indexFile(), MediaLibraryIndex{1, assets}.toJson().dump());
        finish(model->reloadLibrary());
    }
    // Visibility is judged relative to the panel, so a tile counts even when the panel itself is
    // not on screen. The order is that of findChildren; the tests therefore compare at most one
    // id, or just the count.
    std::vector<std::string> tileIds() {
        std::vector<std::string> ids;
        for (auto* tile : panel()->findChildren<LibraryTile*>()) {
            if (tile->isVisibleTo(panel())) ids.push_back(tile->asset().id);
        }
        return ids;
    }
    LibraryTile* tile(const char* id) { return control<LibraryTile>(QString("libraryTile_") + id); }
    // The library index as stored; none before the library first wrote it.
    std::vector<MediaAsset> libraryIndex() {
        const auto bytes = readFile(library->indexFile());
        if (!bytes) return {};
        return MediaLibraryIndex::fromJson(nlohmann::json::parse(*bytes)).assets;
    }
};

// The theme has a default and a French image but no Spanish one, and the library holds one asset
// without a language and one in Spanish. Each language should offer only its own assets: Spanish
// gets kSpanish and not kPlain, and French gets the empty line.
TEST_F(ElementGraphicTest, TheCurrentArtworkOfEachLanguage) {
    openOn(withArtwork("home.enterCodeButton", {"code.png", std::nullopt, "code-fr.png"}));
    writeArtwork("code.png");
    writeArtwork("code-fr.png");
    fillLibrary({asset(kPlain, "p.png", std::nullopt, 551, 100), asset(kSpanish, "s.png", "es", 551, 100)});
    struct Case {
        LanguageChoice language;
        QString title;
        bool image;
        QString remove;
        std::vector<std::string> tiles;
    };
    const std::vector<Case> cases = {
        {LanguageChoice::standard, "Current artwork", true, "Use standard look", {kPlain}},
        {LanguageChoice::spanish, "Current Spanish artwork", false, {}, {kSpanish}},
        {LanguageChoice::french, "Current French artwork", true, "Remove French version", {}},
    };
    inspectElement("home.enterCodeButton");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.title.toStdString());
        language(test.language);
        EXPECT_EQ(control<SegmentedPicker>("inspectorLanguagePicker")->value(),
                  std::string(themebuilder::rawValue(test.language)));
        EXPECT_EQ(labelText("currentArtworkTitle"), test.title);
        EXPECT_EQ(shown("currentArtworkImage"), test.image);
        EXPECT_EQ(shown("noArtworkLine"), !test.image);
        EXPECT_EQ(shown("removeArtworkButton"), test.image);
        // A case without an image has no remove button to read, so its empty text is never
        // compared.
        if (test.image) {
            EXPECT_EQ(control<QPushButton>("removeArtworkButton")->text(), test.remove);
        }
        EXPECT_EQ(tileIds(), test.tiles);
        EXPECT_EQ(shown("libraryEmptyLine"), test.tiles.empty());
    }
    // The loop ends on French, which has artwork, so Spanish is selected again. The wording
    // depends on the default: here code.png exists, so the line says the default shows for every
    // language.
    language(LanguageChoice::spanish);
    EXPECT_EQ(labelText("noArtworkLine"), "No Spanish version. The default artwork shows for every language.");
}

TEST_F(ElementGraphicTest, AnArtworkFileThatDoesNotDecodeCountsAsNone) {
    openOn(withArtwork("home.background", {"bg.png", std::nullopt, std::nullopt}));
    // The entry is in the theme and the file exists, but its bytes are no picture. The panel goes
    // by the result of decoding, so it shows the same line as for an element without artwork and
    // offers nothing to remove.
    writeText(folder("A") / "bg.png", "not an image");
    inspectElement("home.background");
    EXPECT_TRUE(shown("noArtworkLine"));
    EXPECT_EQ(labelText("noArtworkLine"), "Standard look \u2014 the kiosk draws this element with your theme colors.");
    EXPECT_FALSE(shown("removeArtworkButton"));
}

// Removal depends on the language shown. Under French only code-fr.png and its field go; under the
// standard language the default goes together with the Spanish version that is still left.
TEST_F(ElementGraphicTest, RemovingTheDefaultTakesEveryLanguageAndALanguageOnlyItself) {
    openOn(withArtwork("home.enterCodeButton", {"code.png", "code-es.png", "code-fr.png"}));
    for (const char* name : {"code.png", "code-es.png", "code-fr.png"}) writeArtwork(name);
    inspectElement("home.enterCodeButton");
    language(LanguageChoice::french);
    click("removeArtworkButton");
    EXPECT_FALSE(fs::exists(folder("A") / "code-fr.png"));
    EXPECT_TRUE(fs::exists(folder("A") / "code.png"));
    EXPECT_TRUE(fs::exists(folder("A") / "code-es.png"));
    EXPECT_EQ(stored("A").screenImages->at("home.enterCodeButton"),
              (ThemeScreenImage{"code.png", "code-es.png", std::nullopt}));
    waitForImages();
    EXPECT_FALSE(shown("removeArtworkButton"));

    language(LanguageChoice::standard);
    auto* remove = control<QPushButton>("removeArtworkButton");
    ASSERT_TRUE(shown("removeArtworkButton"));
    EXPECT_EQ(remove->toolTip(),
              "Removes the custom artwork (and any language versions) so the kiosk's standard design shows");
    // Holding the work keeps the removal pending long enough to see the busy state. The button is
    // clicked directly because click() would also settle the builder.
    held.hold();
    remove->click();
    EXPECT_TRUE(remove->property("busy").toBool());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(shown("artworkBusy"));
    held.releaseAll();
    settleBuilder();
    // The busy marker must be gone before the disk is read, or the files might be checked while
    // the removal is still running.
    ASSERT_TRUE(processEventsUntil([&] { return !shown("artworkBusy"); }));
    EXPECT_FALSE(fs::exists(folder("A") / "code.png"));
    EXPECT_FALSE(fs::exists(folder("A") / "code-es.png"));
    // This slot was the only one with artwork, so the whole key disappears instead of staying
    // behind as an empty object.
    EXPECT_FALSE(storedJson("A").contains("screenImages"));
    waitForImages();
    EXPECT_TRUE(shown("noArtworkLine"));
}

TEST_F(ElementGraphicTest, RemovingArtworkNamedOutsideTheThemeDropsTheEntryAndLeavesTheFile) {
    openOn(withArtwork("home.enterCodeButton", {"code.png", "../outside.png", std::nullopt}));
    // This is the path that "../outside.png" leads to from the theme folder, so a removal that
    // simply followed the stored name would delete this very file.
    const fs::path outside = folder("A").parent_path() / "outside.png";
    writePng(outside, 8, 6);
    writeArtwork("code.png");
    inspectElement("home.enterCodeButton");
    // The standard language is shown, so the entry goes with both of its names, yet only code.png,
    // which lies inside the theme folder, is deleted.
    click("removeArtworkButton");
    EXPECT_FALSE(storedJson("A").contains("screenImages"));
    EXPECT_FALSE(fs::exists(folder("A") / "code.png"));
    EXPECT_TRUE(fs::exists(outside));
}

// Follows one upload through both stores: the picked file becomes a library asset carrying the
// element's slot and no language, and the element then gets a copy in the theme folder.
TEST_F(ElementGraphicTest, AnUploadGoesIntoTheLibraryThenOntoTheElement) {
    openOn(themebuilder::defaultTheme());
    inspectElement("home.enterCodeButton");
    const fs::path picked = png("button.png");
    dialogs.answerFiles({picked});
    click("uploadImageButton");
    // The button becoming enabled again is taken as the end of the upload, here and in the tests
    // below. Only then are the index and the theme read.
    ASSERT_TRUE(processEventsUntil([&] { return control<QPushButton>("uploadImageButton")->isEnabled(); }));
    const auto index = libraryIndex();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].setName, "Uploads");
    EXPECT_EQ(index[0].slotKey, "home.enterCodeButton");
    EXPECT_EQ(index[0].language, std::nullopt);
    const auto images = stored("A").screenImages;
    ASSERT_TRUE(images && images->contains("home.enterCodeButton"));
    // The name of the stored file is read from the theme and not assumed to be button.png.
    EXPECT_TRUE(fs::exists(folder("A") / images->at("home.enterCodeButton").file));
    const auto& request = std::get<OpenFilesRequest>(dialogs.asked().back().request);
    EXPECT_EQ(request.title, "Choose artwork for " + QString::fromStdString(
                                                          ScreenArtworkCatalog::slotLabel("home.enterCodeButton")));
    waitForImages();
    EXPECT_TRUE(shown("currentArtworkImage"));
    EXPECT_EQ(tileIds(), std::vector<std::string>{index[0].id});
}

// An element needs a default before a language version makes sense, so the image is stored as the
// default and the es field stays unset. The library asset still records "es", the language it was
// uploaded under.
TEST_F(ElementGraphicTest, ASpanishUploadOntoAnElementWithoutArtworkBecomesItsDefault) {
    openOn(themebuilder::defaultTheme());
    inspectElement("home.enterCodeButton");
    language(LanguageChoice::spanish);
    dialogs.answerFiles({png("es.png")});
    click("uploadImageButton");
    ASSERT_TRUE(processEventsUntil([&] { return control<QPushButton>("uploadImageButton")->isEnabled(); }));
    const auto image = stored("A").screenImages->at("home.enterCodeButton");
    EXPECT_FALSE(image.file.empty());
    EXPECT_EQ(image.es, std::nullopt);
    EXPECT_EQ(libraryIndex().at(0).language, "es");
    waitForImages();
    // The inspector is still on Spanish, and the new image is the default, so there is still no
    // Spanish version to show.
    EXPECT_TRUE(shown("noArtworkLine"));
}

TEST_F(ElementGraphicTest, TheUploadTakesTheLanguageShownWhenTheChooserCloses) {
    openOn(withArtwork("home.enterCodeButton", {"code.png", std::nullopt, std::nullopt}));
    writeArtwork("code.png");
    inspectElement("home.enterCodeButton");
    // The click happens under the standard language and the switch to French while the chooser is
    // open. The image must land in the fr field and leave the default at code.png, so the language
    // is read after the chooser returns.
    dialogs.answerFiles({png("later.png")}).whileOpen([&] { builder->setInspectorLanguage(LanguageChoice::french); });
    click("uploadImageButton");
    ASSERT_TRUE(processEventsUntil([&] { return control<QPushButton>("uploadImageButton")->isEnabled(); }));
    const auto image = stored("A").screenImages->at("home.enterCodeButton");
    EXPECT_EQ(image.file, "code.png");
    ASSERT_TRUE(image.fr.has_value());
    EXPECT_TRUE(fs::exists(folder("A") / *image.fr));
    EXPECT_EQ(libraryIndex().at(0).language, "fr");
}

TEST_F(ElementGraphicTest, WithoutALibraryTheUploadGoesStraightOntoTheElement) {
    // The model is replaced before openOn, so that the builder opens on one that was given no
    // library. The fixture's own library object remains and serves only to show that no index file
    // was written.
    model = std::make_unique<ThemeBuilderViewModel>(service, catalog, nullptr, tasks, std::chrono::milliseconds(50));
    openOn(themebuilder::defaultTheme());
    inspectElement("home.enterCodeButton");
    dialogs.answerFiles({png("direct.png")});
    click("uploadImageButton");
    ASSERT_TRUE(processEventsUntil([&] { return control<QPushButton>("uploadImageButton")->isEnabled(); }));
    EXPECT_TRUE(stored("A").screenImages->contains("home.enterCodeButton"));
    EXPECT_FALSE(fs::exists(library->indexFile()));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

// Three ways an upload can end without changing the theme: nothing chosen, a type that is refused,
// and unsaved edits. Each is compared with the same folder state taken at the start.
TEST_F(ElementGraphicTest, UploadsThatStopShort) {
    openOn(themebuilder::defaultTheme());
    inspectElement("home.enterCodeButton");
    const std::string before = folderState("A");

    // An empty answer stands for a cancelled chooser, which changes nothing and is not reported as
    // an error.
    dialogs.answerFiles({});
    click("uploadImageButton");
    EXPECT_EQ(folderState("A"), before);
    EXPECT_TRUE(libraryIndex().empty());
    EXPECT_EQ(model->errorMessage(), std::nullopt);

    // The library refuses the type first; the theme's own refusal is what stays.
    std::vector<std::string> errors;
    // The model holds one message at a time and the second refusal replaces the first, so both are
    // collected as they appear. Changes that clear the message are skipped, which keeps the count
    // at the two refusals.
    QObject::connect(model.get(), &ThemeBuilderViewModel::errorMessageChanged, [&] {
        if (model->errorMessage()) errors.push_back(*model->errorMessage());
    });
    dialogs.answerFiles({png("photo.jpe")});
    click("uploadImageButton");
    ASSERT_TRUE(processEventsUntil([&] { return control<QPushButton>("uploadImageButton")->isEnabled(); }));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Unsupported file type '.jpe'. Allowed: png, jpg, jpeg.");
    EXPECT_NE(errors[1], errors[0]);
    EXPECT_EQ(model->errorMessage(), errors[1]);
    EXPECT_EQ(folderState("A"), before);
    // Cleared so that the message checked at the end can only come from the last upload.
    model->setErrorMessage(std::nullopt);

    // Unsaved edits: the library still gains the image; the theme is left alone.
    edit([](Theme& t) { t.welcomeTitle = "Edited"; });
    dialogs.answerFiles({png("kept.png")});
    click("uploadImageButton");
    ASSERT_TRUE(processEventsUntil([&] { return control<QPushButton>("uploadImageButton")->isEnabled(); }));
    // The two earlier attempts added nothing, so kept.png is the single asset. The library part of
    // the upload is done even though the step onto the theme is refused.
    EXPECT_EQ(libraryIndex().size(), 1u);
    EXPECT_EQ(folderState("A"), before);
    EXPECT_EQ(model->errorMessage(), "Save or discard your edits before changing screen artwork.");
}

TEST_F(ElementGraphicTest, TilesWarnOfAnotherSizeAndPutTheirImageOnTheElement) {
    openOn(themebuilder::defaultTheme());
    fillLibrary({asset(kWide, "wide.png", std::nullopt, 1000, 500), asset(kPlain, "exact.png", std::nullopt, 551, 100),
                 asset(kUnknown, "unknown.png", std::nullopt, std::nullopt, std::nullopt),
                 asset(kGone, "gone.png", std::nullopt, 551, 100)});
    inspectElement("home.enterCodeButton");
    ASSERT_EQ(tileIds().size(), 4u);
    const std::string label = ScreenArtworkCatalog::slotLabel("home.enterCodeButton");
    struct Case {
        const char* id;
        QString warning;  // empty: none
    };
    // The element measures 551 by 100. An asset recorded as 1000 by 500 warns, one recorded as 551
    // by 100 does not, and one without a recorded size has nothing to compare and stays silent.
    const std::vector<Case> cases = {
        {kWide, "This image is 1000 \u00D7 500; the element displays at 551 \u00D7 100. It will be stretched to fit."},
        {kPlain, {}},
        {kUnknown, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.id);
        auto* found = tile(test.id);
        ASSERT_NE(found, nullptr);
        // The warning label is a child only of tiles that need it, so its absence shows up as a
        // null pointer and not as a hidden widget.
        auto* warning = found->findChild<QLabel*>("sizeWarning");
        EXPECT_EQ(warning != nullptr, !test.warning.isEmpty());
        if (warning) {
            EXPECT_EQ(warning->toolTip(), test.warning);
            EXPECT_EQ(warning->accessibleName(), "Size doesn't match");
        }
        EXPECT_EQ(found->accessibleName(),
                  QString::fromStdString("Use " + found->asset().setName + " artwork for " + label));
        EXPECT_EQ(found->toolTip(), "Put this image on the element");
    }
    // A thumbnail starts as a placeholder, so this waits until the picture of the wide tile has
    // really been decoded.
    ASSERT_TRUE(processEventsUntil([&] { return !tile(kWide)->findChild<QLabel*>("tileThumbnail")->property("placeholder").toBool(); }));

    // The file is deleted after the tiles were built, so the tile can still be clicked. The click
    // has to notice the missing file, report it and leave the theme without an entry.
    fs::remove(library->libraryFolder() / "gone.png");
    click(QString("libraryTile_") + kGone);
    EXPECT_EQ(model->errorMessage(),
              "That library image's file is missing on disk. Remove it from the library and re-add it.");
    EXPECT_FALSE(storedJson("A").contains("screenImages"));
    model->setErrorMessage(std::nullopt);

    held.hold();
    tile(kWide)->click();
    EXPECT_TRUE(tile(kWide)->property("busy").toBool());
    EXPECT_TRUE(tile(kWide)->busyIndicator()->isVisibleTo(panel()));
    held.releaseAll();
    settleBuilder();
    // The tile is looked up again on each poll, so the wait does not depend on a pointer taken
    // before the image was applied.
    ASSERT_TRUE(processEventsUntil([&] { return !tile(kWide)->property("busy").toBool(); }));
    EXPECT_FALSE(tile(kWide)->busyIndicator()->isVisibleTo(panel()));
    const auto images = stored("A").screenImages;
    ASSERT_TRUE(images && images->contains("home.enterCodeButton"));
    EXPECT_TRUE(fs::exists(folder("A") / images->at("home.enterCodeButton").file));
}

// Goes through the whole tab and not just the builder, because the alert under test is raised
// outside the inspector: a refused action sets the model's error, which must reach the user as a
// message box.
TEST_F(ElementGraphicTest, AFailureInTheStylingSectionShowsTheThemeErrorAlert) {
    store("A", "Alpha");
    settings->setThemeBuilderAdvancedDisclaimerSeen(true);
    open();
    tab->selectSection(ThemeBuilderSection::styling);
    settle();
    AdvancedThemeBuilder* styling = tab->styling();
    ASSERT_NE(styling, nullptr);
    styling->selectSlot("home.enterCodeButton");
    settle();
    // An unsaved edit is what makes the visibility switch refuse.
    editWelcomeTitle("Edited");
    // The answer is queued before the click, since the alert takes it when it opens. The wait
    // below ends once it has been used up, which shows that a box really appeared.
    dialogs.answerButton("OK");
    auto* toggle = styling->inspector().panel()->findChild<QAbstractButton*>("visibilitySwitch");
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    settle();
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
    const auto messages = dialogs.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().title, "Theme error");
    EXPECT_EQ(messages.back().text, "Save or discard your edits before hiding or showing elements.");
}

TEST_F(ElementGraphicTest, ATileWhoseFileIsGoneShowsThePlaceholder) {
    openOn(themebuilder::defaultTheme());
    fillLibrary({asset(kPlain, "exact.png", std::nullopt, 551, 100)});
    // Done after fillLibrary, which writes a valid picture under the same name. The file is
    // present but cannot be decoded; the tile stays because the index still lists the asset, and
    // it keeps its placeholder.
    writeText(library->libraryFolder() / "exact.png", "not an image");
    inspectElement("home.enterCodeButton");
    ASSERT_NE(tile(kPlain), nullptr);
    settleBuilder();
    EXPECT_TRUE(tile(kPlain)->findChild<QLabel*>("tileThumbnail")->property("placeholder").toBool());
}

}  // namespace
}  // namespace mevo::testing
