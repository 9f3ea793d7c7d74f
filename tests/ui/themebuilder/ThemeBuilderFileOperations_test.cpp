/*
 * Runs the model's file operations on a theme folder on disk and compares the draft, the saved
 * snapshot and theme.json afterwards. Each test starts with "Winter" stored and selected. An
 * operation returns a future that finishes even when it is refused, so the outcome is read from
 * the model's error message. Tests about overlapping work hold the executor and release its jobs
 * in a chosen order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "models/themebuilder/ThemeDrafts.h"
#include "ui/themebuilder/ThemeBuilderFixture.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ThemeBuilderFileOperationsTest : public ::testing::Test, protected testing::ThemeBuilderFixture {
protected:
    void SetUp() override { storeAndSelect("Winter", themebuilder::defaultTheme(), "Winter"); }

    // Changes the draft and saves nothing, which leaves the model with a pending edit.
    void typeColour(const std::string& colour) {
        Theme edited = model->draft();
        edited.primary = colour;
        model->setDraft(edited);
    }
    // theme.json changed by hand, then selected afresh.
    void storeByHand(const std::function<void(Theme&)>& change) {
        Theme theme = stored("Winter");
        change(theme);
        // This write goes past the model, so it learns of the change only through the select that
        // follows.
        writeText(folder("Winter") / "theme.json", theme.toJson().dump());
        finish(model->select("Winter"));
    }
};

TEST_F(ThemeBuilderFileOperationsTest, EveryFileChangeIsRefusedWhileEditsArePending) {
    const fs::path image = png("x.png");
    using Operation = std::function<QFuture<void>()>;
    // The operations are wrapped in lambdas so that nothing starts until the loop below calls
    // them, once for each kind of pending edit. "b.png" and "c.png" were never uploaded, so the
    // check for edits has to come before any lookup of the name.
    const std::vector<std::pair<Operation, std::string>> cases{
        {[&] { return model->setScreenArtwork(image, "home.background", std::nullopt); },
         "Save or discard your edits before changing screen artwork."},
        {[&] { return model->removeScreenArtwork("home.background", "es"); },
         "Save or discard your edits before changing screen artwork."},
        {[&] { return model->setElementHidden("home.background", true); },
         "Save or discard your edits before hiding or showing elements."},
        {[&] { return model->uploadSlotImage(image, ThemeImageSlot::logo); },
         "Save or discard your color/copy edits before uploading an image."},
        {[&] { return model->removeSlotImage(ThemeImageSlot::logo); },
         "Save or discard your color/copy edits before removing an image."},
        {[&] { return model->uploadBackground(image); }, "Save or discard your edits before uploading a background."},
        {[&] { return model->removeBackground("b.png"); }, "Save or discard your edits before removing a background."},
        {[&] { return model->uploadSplashVideo(image); }, "Save or discard your edits before uploading a video."},
        {[&] { return model->removeSplashVideo(); }, "Save or discard your edits before removing the video."},
        {[&] { return model->uploadCarouselImage(image); },
         "Save or discard your edits before uploading a carousel image."},
        {[&] { return model->removeCarouselImage("c.png"); },
         "Save or discard your edits before removing a carousel image."},
        {[&] { return model->uploadPackageGraphic(image, "1203"); },
         "Save or discard your color/copy edits before uploading an image."},
        {[&] { return model->removePackageGraphic("1203"); },
         "Save or discard your color/copy edits before removing an image."},
    };
    // Taken before the first attempt, so a file left by any one of the refused calls shows up in
    // the comparison after the loops.
    const std::string before = folderState("Winter");
    const std::vector<std::function<void()>> pendingEdits{
        [&] { typeColour("#123456"); },
        [&] { model->setDisplayNameDraft("Winter Sale"); },
    };
    for (const auto& edit : pendingEdits) {
        // Drops the edit of the previous round, so a colour and a display name are each shown to
        // block the operations on their own.
        model->discardChanges();
        edit();
        for (const auto& [operation, refusal] : cases) {
            // Several cases share the same wording. Without this reset, a message left by the case
            // before could pass for this one.
            model->setErrorMessage(std::nullopt);
            finish(operation());
            EXPECT_EQ(model->errorMessage(), refusal);
        }
    }
    EXPECT_EQ(folderState("Winter"), before);
    EXPECT_FALSE(model->isWorking());

    // The upload that was refused above goes through once the edits are gone, and draft, snapshot
    // and disk then agree.
    model->discardChanges();
    model->setErrorMessage(std::nullopt);
    finish(model->uploadBackground(image));
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(model->draft(), model->savedSnapshot());
    EXPECT_EQ(model->draft(), stored("Winter"));
    EXPECT_EQ(model->draft().backgroundImages->size(), 1u);
}

TEST_F(ThemeBuilderFileOperationsTest, AColourTypedDuringAnUploadSurvivesIt) {
    const fs::path video = home.path() / "picked" / "intro.mp4";
    writeText(video, "video bytes");
    // Keeps the upload's job waiting, so the colour is typed after the upload was accepted but
    // before it has done its work.
    held.hold();
    auto upload = model->uploadSplashVideo(video);
    EXPECT_TRUE(model->isWorking());
    typeColour("#ABCDEF");
    held.releaseAll();
    finish(upload);
    EXPECT_FALSE(model->isWorking());
    EXPECT_FALSE(model->errorMessage());
    const Theme onDisk = stored("Winter");
    ASSERT_TRUE(onDisk.splashVideoPath);
    // The finished upload adds its path to the draft instead of replacing the draft. The snapshot
    // follows the disk, which doesn't have "#ABCDEF", so the model still reports unsaved changes.
    EXPECT_EQ(model->draft().splashVideoPath, onDisk.splashVideoPath);
    EXPECT_EQ(model->draft().primary, "#ABCDEF");
    EXPECT_EQ(model->savedSnapshot(), onDisk);
    EXPECT_TRUE(model->hasUnsavedChanges());
}

TEST_F(ThemeBuilderFileOperationsTest, WorkShowsUntilTheLastOverlappingOperationHasPublished) {
    // Records the flag at each change signal. If it dropped to false between the two operations,
    // the list would be longer than the expected true, false.
    std::vector<bool> working;
    QObject::connect(model.get(), &ThemeBuilderViewModel::isWorkingChanged,
                     [&] { working.push_back(model->isWorking()); });
    held.hold();
    auto upload = model->uploadCarouselImage(png("slide.png"));
    // The queue now holds the upload's copy and then this refresh. Running the copy takes the
    // count to one, and the upload's own refresh brings it back to two, behind this one.
    auto refreshing = model->refresh();
    held.releaseFirst();  // the upload's copy
    ASSERT_TRUE(testing::processEventsUntil([&] { return held.heldCount() == 2; }));  // its refresh queued
    held.releaseFirst();  // the other refresh
    finish(refreshing);
    // The separate refresh is done but the upload's own refresh is still held, so the flag has to
    // stay set.
    EXPECT_TRUE(model->isWorking());
    held.releaseAll();
    finish(upload);
    EXPECT_FALSE(model->isWorking());
    EXPECT_EQ(working, (std::vector<bool>{true, false}));
}

TEST_F(ThemeBuilderFileOperationsTest, SpecialSourcesAreRefusedBeforeAnyCopy) {
    const fs::path fifo = home.path() / "picked" / "pipe.mp4";
    fs::create_directories(fifo.parent_path());
    // Opening a FIFO for reading blocks until something opens it for writing, so a copy that
    // simply opened this file would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folderVideo = home.path() / "picked" / "folder.mp4";
    fs::create_directories(folderVideo);
    const std::string before = folderState("Winter");
    for (const auto& source : {fifo, folderVideo}) {
        model->setErrorMessage(std::nullopt);
        finish(model->uploadSplashVideo(source));
        ASSERT_TRUE(model->errorMessage()) << source;
        // A result of 0 from rfind with position 0 means the message starts with this text. The
        // rest of the message is left open.
        EXPECT_EQ(model->errorMessage()->rfind("Failed to write theme data: Could not copy splash video: ", 0), 0u)
            << *model->errorMessage();
    }
    EXPECT_EQ(folderState("Winter"), before);
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(ThemeBuilderFileOperationsTest, ArtworkFolderImportsSelectTheThemeAndSummarise) {
    const fs::path artwork = home.path() / "Designs" / "Spring";
    // Only "Winter" exists so far. The import takes the theme's name from the folder, "Spring",
    // and selects that theme.
    testing::writePng(artwork / "Kiosk_HomeScreen_FullBackground.png", 8, 6);
    finish(model->importArtworkFolder(artwork));
    EXPECT_EQ(model->artworkImportSummary(), "1 image imported into 1 screen slot on \u201CSpring\u201D.");
    EXPECT_EQ(model->selectedName(), "Spring");

    // The second import goes to the theme that now exists under that name. The same image counts
    // as one again, and the text file is counted as skipped.
    writeText(artwork / "notes.txt", "not artwork");
    finish(model->importArtworkFolder(artwork));
    EXPECT_EQ(model->artworkImportSummary(),
              "1 image imported into 1 screen slot on \u201CSpring\u201D. 1 file wasn't screen artwork and was skipped.");

    // A failed import reports its error and leaves the summary of the last successful one
    // standing.
    finish(model->importArtworkFolder(home.path() / "Designs" / "missing"));
    EXPECT_EQ(model->errorMessage(), "Failed to read theme data: 'missing' is not a folder.");
    EXPECT_EQ(model->artworkImportSummary(),
              "1 image imported into 1 screen slot on \u201CSpring\u201D. 1 file wasn't screen artwork and was skipped.");
}

TEST_F(ThemeBuilderFileOperationsTest, BundlesTravelAndAnImportSelectsTheImportedTheme) {
    const fs::path bundle = home.path() / "out" / "Winter.zemakiosktheme";
    fs::create_directories(bundle.parent_path());
    finish(model->exportSelectedBundle(bundle));
    EXPECT_FALSE(model->errorMessage());
    ASSERT_TRUE(fs::exists(bundle));
    // A pending edit doesn't stop an import, unlike the file changes above. Selecting the imported
    // theme leaves no unsaved changes, and since "Winter" is taken the import gets a name of its
    // own.
    typeColour("#00FF00");
    finish(model->importBundle(bundle));
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(model->selectedName(), "Winter-Imported");
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(ThemeBuilderFileOperationsTest, NothingSelectedMeansNothingWrittenOrLookedUp) {
    // Leaves the model with no selected theme, although SetUp had selected "Winter". The calls
    // below then finish without an error and without a file.
    model->resetToDefaultDraft();
    const fs::path bundle = home.path() / "out" / "none.zemakiosktheme";
    finish(model->exportSelectedBundle(bundle));
    finish(model->uploadBackground(png("b.png")));
    EXPECT_FALSE(fs::exists(bundle));
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(resultOf(model->slotImageURL(ThemeImageSlot::logo)));
    EXPECT_TRUE(resultOf(model->screenArtworkURLs({"home.background"}, std::nullopt, true)).empty());
}

TEST_F(ThemeBuilderFileOperationsTest, LookupsFindOnlyPlainNamesThatExist) {
    finish(model->setScreenArtwork(png("home.png"), "home.background", std::nullopt));
    finish(model->uploadPackageGraphic(png("b2.png"), "B2"));
    finish(model->uploadPackageGraphic(png("a10.png"), "A10"));
    finish(model->uploadPackageGraphic(png("a2.png"), "A2"));
    ASSERT_FALSE(model->errorMessage()) << *model->errorMessage();
    // The order is that of plain strings, not of numbers or uploads: "A10" comes before "A2"
    // because "1" sorts before "2".
    EXPECT_EQ(model->packageGraphicPlus(), (std::vector<std::string>{"A10", "A2", "B2"}));
    const std::string base = model->draft().screenImages->at("home.background").file;

    using Urls = std::map<std::string, fs::path>;
    // No French image is stored, so with the last argument false there is no result. With true,
    // the lookup below falls back to the base file.
    EXPECT_EQ(resultOf(model->screenArtworkURLs({"home.background", "home.enterCodeButton"}, "fr", false)), Urls{});
    EXPECT_EQ(resultOf(model->screenArtworkURLs({"home.background"}, "fr", true)),
              (Urls{{"home.background", folder("Winter") / base}}));
    EXPECT_EQ(resultOf(model->packageGraphicURL("A2")), folder("Winter") / model->draft().packageGraphics->at("A2"));

    // Both files exist when the theme is selected again. "x..png" stays on disk, so its missing
    // URL below comes from the form of its name.
    writeText(folder("Winter") / "x..png", "exists");
    writeText(folder("Winter") / "gone.png", "soon gone");
    storeByHand([](Theme& theme) {
        theme.screenImages->at("home.background").fr = "x..png";
        theme.logoImagePath = "gone.png";
    });
    // Removed after the select, so the lookup has to check the disk at the time it is asked.
    fs::remove(folder("Winter") / "gone.png");
    EXPECT_EQ(resultOf(model->screenArtworkURLs({"home.background"}, "fr", false)), Urls{});
    EXPECT_FALSE(resultOf(model->slotImageURL(ThemeImageSlot::logo)));
}

TEST_F(ThemeBuilderFileOperationsTest, UnsafeStoredNamesGetNoURLAndCanBeRemoved) {
    // Both files lie one level above the theme's folder, where the stored names below lead. A
    // lookup that checked only for existence would find them.
    writeText(folder("Winter").parent_path() / "outside.png", "outside");
    writeText(folder("Winter").parent_path() / "x.png", "beside");
    storeByHand([](Theme& theme) {
        theme.splashImagePath = "../outside.png";
        theme.splashCarousel = std::vector<std::string>{"../x.png"};
        theme.backgroundImages = std::vector<std::string>{"../x.png"};
        theme.backgroundsPremium = std::vector<std::string>{"../x.png"};
        theme.backgroundTierAssignments = Theme::StringMap{{"../x.png", "Gold"}};
    });
    EXPECT_FALSE(resultOf(model->slotImageURL(ThemeImageSlot::splash)));

    finish(model->removeSlotImage(ThemeImageSlot::splash));
    finish(model->removeCarouselImage("../x.png"));
    // One call clears the name from three places: the background list, the premium list and the
    // tier assignments.
    finish(model->removeBackground("../x.png"));
    EXPECT_FALSE(model->errorMessage());
    const Theme onDisk = stored("Winter");
    EXPECT_FALSE(onDisk.splashImagePath);
    // Removing the last entry leaves the field absent, not an empty list.
    EXPECT_FALSE(onDisk.splashCarousel);
    EXPECT_FALSE(onDisk.backgroundImages);
    EXPECT_FALSE(onDisk.backgroundsPremium);
    EXPECT_FALSE(onDisk.backgroundTierAssignments);
    EXPECT_EQ(model->draft(), onDisk);
    // Removing an entry drops the name from the theme but must not delete a file outside the
    // theme's folder.
    EXPECT_TRUE(fs::exists(folder("Winter").parent_path() / "outside.png"));
    EXPECT_TRUE(fs::exists(folder("Winter").parent_path() / "x.png"));
}

}  // namespace
}  // namespace mevo
