/*
 * Checks the model's media library operations against the index and the image files on disk.
 * Assets come in by a hand-written index, a folder import, a single upload or a theme's own
 * artwork, and go out by removal or by being placed in a theme. Success shows in the asset list,
 * the sets and the summary. The failures tested here set the error message and must leave files,
 * list and summary as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "models/themebuilder/ThemeDrafts.h"
#include "ui/themebuilder/ThemeBuilderFixture.h"

namespace mevo {
namespace library_test {

namespace fs = std::filesystem;
using nlohmann::json;

class ThemeBuilderLibraryTest : public ::testing::Test, protected testing::ThemeBuilderFixture {
protected:
    fs::path libraryFolder() { return library->libraryFolder(); }
    // The "lib_" files of the library folder.
    std::vector<std::string> libraryFiles() {
        std::vector<std::string> names;
        // With an error code, a folder that doesn't exist yet gives an empty list instead of an
        // exception, both on opening and on each step.
        std::error_code error;
        for (fs::directory_iterator entries(libraryFolder(), error), end; !error && entries != end;
             entries.increment(error)) {
            const std::string name = entries->path().filename().string();
            if (name.starts_with("lib_")) names.push_back(name);
        }
        // Directory order is unspecified, so the names are sorted to make two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Keeps the order of the assets, since the tests compare the order as well as the names.
    std::vector<std::string> files(const std::vector<MediaAsset>& assets) {
        std::vector<std::string> names;
        for (const auto& asset : assets) names.push_back(asset.file);
        return names;
    }
};

TEST_F(ThemeBuilderLibraryTest, TheReadIndexGivesTheSlotOrderAndTheSets) {
    // An index written by hand, each of its files in the folder.
    const auto record = [&](const std::string& file, std::optional<std::string> language, const std::string& set,
                            const std::string& added) {
        writeText(libraryFolder() / file, "x");
        // The last digit of the id comes from the length of the file name: 12, 13 and 9 characters
        // give 2, 3 and 9, so the three ids differ.
        json asset = {{"id", "00000000-0000-4000-8000-00000000000" + std::to_string(file.size() % 10)},
                      {"file", file},
                      {"slotKey", "home.background"},
                      {"setName", set},
                      {"addedAt", added}};
        // An asset without a language gets no such key at all, rather than a null.
        if (language) asset["language"] = *language;
        return asset;
    };
    const json index = {{"schemaVersion", 1},
                        {"assets",
                         {record("es-today.png", "es", "winter", "2026-12-17T10:00:00Z"),
                          record("yesterday.png", std::nullopt, "Uploads", "2026-12-16T10:00:00Z"),
                          record("today.png", std::nullopt, "Autumn", "2026-12-17T10:00:00Z")}}};
    writeText(library->indexFile(), index.dump());
    finish(model->reloadLibrary());
    ASSERT_FALSE(model->errorMessage()) << *model->errorMessage();
    // The full list keeps the order of the index.
    EXPECT_EQ(files(model->libraryAssets()), (std::vector<std::string>{"es-today.png", "yesterday.png", "today.png"}));
    // Within a slot, assets without a language come first, the newest leading. "es-today.png" is
    // as new as "today.png" but has a language, so it comes last.
    EXPECT_EQ(files(model->libraryAssetsForSlot("home.background")),
              (std::vector<std::string>{"today.png", "yesterday.png", "es-today.png"}));
    // The sets are sorted by name; the index has them as "winter", "Uploads", "Autumn".
    EXPECT_EQ(model->librarySets(), (std::vector<std::string>{"Autumn", "Uploads", "winter"}));
}

TEST_F(ThemeBuilderLibraryTest, AFolderImportSummarisesWhatWasAddedAndSkipped) {
    const fs::path winter = home.path() / "Winter";
    // Four names with three extensions each make the 12 images of the summary.
    for (const char* stem : {"Kiosk_HomeScreen_FullBackground", "Nav_Background_English", "Nav_Background_Spanish",
                             "Nav_Background_French"}) {
        for (const char* extension : {".png", ".jpg", ".jpeg"}) {
            writeText(winter / (std::string(stem) + extension), "x");
        }
    }
    for (const char* other : {"notes.txt", "logo-old.png", "readme.md"}) writeText(winter / other, "x");
    // Not among the skipped files: the summary counts three, which are the ones written just
    // above.
    writeText(winter / ".DS_Store", "x");

    finish(model->importLibraryFolder(winter));
    EXPECT_EQ(model->libraryImportSummary(),
              "12 images added to the library under \u201CWinter\u201D. 3 files weren't screen artwork and were "
              "skipped.");
    EXPECT_EQ(model->libraryAssets().size(), 12u);
    // The set takes its name from the imported folder.
    EXPECT_EQ(model->librarySets(), std::vector<std::string>{"Winter"});
    EXPECT_FALSE(model->errorMessage());

    // A folder without artwork: the reason, nothing added, the summary kept.
    const fs::path empty = home.path() / "Empty";
    writeText(empty / "notes.txt", "x");
    finish(model->importLibraryFolder(empty));
    EXPECT_EQ(model->errorMessage(),
              "Failed to read media library data: No screen artwork found in 'Empty'. Expected files named like "
              "Kiosk_HomeScreen_FullBackground.png.");
    EXPECT_EQ(model->libraryAssets().size(), 12u);
    EXPECT_TRUE(model->libraryImportSummary()->starts_with("12 images"));
}

TEST_F(ThemeBuilderLibraryTest, UploadsKeepALowerCaseExtensionAndAnUnknownElementCopiesNothing) {
    // The helper writes PNG data whatever the name, so the ".jpg" expected below can only come
    // from the name "X.JPG", put in lower case.
    finish(model->addUploadedImageToLibrary(png("X.JPG"), "home.background", "fr"));
    ASSERT_FALSE(model->errorMessage());
    ASSERT_EQ(model->libraryAssets().size(), 1u);
    const MediaAsset& stored = model->libraryAssets()[0];
    EXPECT_TRUE(stored.file.ends_with(".jpg")) << stored.file;
    EXPECT_EQ(stored.setName, "Uploads");
    EXPECT_EQ(stored.language, "fr");

    // Compared after the refused upload to show that the element is checked before anything is
    // copied.
    const auto before = libraryFiles();
    finish(model->addUploadedImageToLibrary(png("y.png"), "no.such.element", std::nullopt));
    EXPECT_EQ(model->errorMessage(), "'no.such.element' is not a known kiosk screen element.");
    EXPECT_EQ(libraryFiles(), before);
    EXPECT_EQ(model->libraryAssets().size(), 1u);

    // Unknown ids change nothing and report nothing; a set goes whole.
    model->setErrorMessage(std::nullopt);
    finish(model->removeLibraryAsset("no-such-id"));
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(model->libraryAssets().size(), 1u);
    // Removing a set has to delete its image files as well as its entries, which the two checks
    // below cover.
    finish(model->deleteLibrarySet("Uploads"));
    EXPECT_TRUE(model->libraryAssets().empty());
    EXPECT_TRUE(libraryFiles().empty());
}

TEST_F(ThemeBuilderLibraryTest, ThemeArtworkJoinsTheLibraryUnderTheNameBeingEdited) {
    finish(model->addThemeArtworkToLibrary());  // nothing selected: nothing happens
    EXPECT_FALSE(model->errorMessage());
    // Not even the folder is created when there is nothing to do.
    EXPECT_FALSE(fs::exists(libraryFolder()));

    storeAndSelect("Spring", themebuilder::defaultTheme(), "Spring");
    // A selected theme without artwork is reported as an error, whereas having no selection was
    // passed over in silence.
    finish(model->addThemeArtworkToLibrary());
    EXPECT_EQ(model->errorMessage(), "\u201CSpring\u201D has no screen artwork to add.");

    // These images are stored through the service, so the model has to select the theme again to
    // load them.
    service->setScreenImage(png("a.png"), "home.background", std::nullopt, "Spring");
    service->setScreenImage(png("b.png"), "home.background", "es", "Spring");
    finish(model->select("Spring"));
    // Changes only the name being edited; the stored one is still "Spring". Set and summary must
    // both use the new name.
    model->setDisplayNameDraft("Spring Sale");
    model->setErrorMessage(std::nullopt);
    finish(model->addThemeArtworkToLibrary());
    EXPECT_FALSE(model->errorMessage());
    // The base image and the Spanish one of the same element count separately, which makes two.
    EXPECT_EQ(model->libraryImportSummary(), "2 images from \u201CSpring Sale\u201D added to the library.");
    EXPECT_EQ(model->librarySets(), std::vector<std::string>{"Spring Sale"});
    EXPECT_TRUE(model->hasUnsavedChanges());  // the edit is left as it was
}

TEST_F(ThemeBuilderLibraryTest, AFailedRunLeavesNoCopiedFileBehind) {
    storeAndSelect("Spring", themebuilder::defaultTheme(), "Spring");
    // The second element's file is a folder: the first copy succeeds, the second fails.
    writeText(folder("Spring") / "a.png", "x");
    fs::create_directories(folder("Spring") / "b.png");
    Theme theme = stored("Spring");
    ThemeScreenImage first;
    first.file = "a.png";
    ThemeScreenImage second;
    second.file = "b.png";
    // The map is ordered by key, so "home.background" with its good file comes before
    // "nav.background".
    theme.screenImages =
        std::map<std::string, ThemeScreenImage>{{"home.background", first}, {"nav.background", second}};
    // The model isn't made to select the theme again, so the artwork has to be read from the store
    // and not from the model's draft.
    writeText(folder("Spring") / "theme.json", theme.toJson().dump());

    finish(model->addThemeArtworkToLibrary());
    ASSERT_TRUE(model->errorMessage());
    EXPECT_TRUE(model->errorMessage()->starts_with("Failed to write media library data: Could not copy 'b.png': "))
        << *model->errorMessage();
    // The copy of "a.png" had already succeeded, so it must be taken back when "b.png" fails.
    EXPECT_TRUE(libraryFiles().empty());
    EXPECT_FALSE(model->libraryImportSummary());
}

TEST_F(ThemeBuilderLibraryTest, PlacingAnAssetWhoseFileIsGoneLeavesTheThemeAlone) {
    storeAndSelect("Spring", themebuilder::defaultTheme(), "Spring");
    finish(model->addUploadedImageToLibrary(png("a.png"), "home.background", std::nullopt));
    ASSERT_EQ(model->libraryAssets().size(), 1u);
    const MediaAsset asset = model->libraryAssets()[0];

    // The asset was added for "home.background" but may be placed on another element.
    finish(model->placeLibraryAsset(asset, "nav.background", std::nullopt));
    ASSERT_FALSE(model->errorMessage()) << *model->errorMessage();
    const auto placed = stored("Spring").screenImages;
    ASSERT_TRUE(placed && placed->count("nav.background"));
    EXPECT_FALSE(placed->at("nav.background").file.empty());
    // Placing writes the theme to disk at once, so it leaves no pending edit.
    EXPECT_FALSE(model->hasUnsavedChanges());

    // Deleted behind the model's back: the library still lists the asset, and the copy taken above
    // still names the file.
    fs::remove(libraryFolder() / asset.file);
    // Taken after the first placement, so the comparison covers the failed one alone.
    const std::string before = folderState("Spring");
    finish(model->placeLibraryAsset(asset, "home.background", std::nullopt));
    EXPECT_EQ(model->errorMessage(),
              "That library image's file is missing on disk. Remove it from the library and re-add it.");
    EXPECT_EQ(folderState("Spring"), before);
    EXPECT_FALSE(model->isWorking());
}

TEST_F(ThemeBuilderLibraryTest, WithoutALibraryNothingIsCalledOrPublished) {
    // A second model on the same theme and catalog services, with a null library. The fixture's
    // own model still has one.
    ThemeBuilderViewModel bare(service, catalog, nullptr, tasks);
    storeAndSelect("Spring", themebuilder::defaultTheme(), "Spring");
    // Done before the signals are connected, so that only the library calls below can set the
    // flag.
    finish(bare.refresh());
    bool published = false;
    QObject::connect(&bare, &ThemeBuilderViewModel::libraryAssetsChanged, [&] { published = true; });
    QObject::connect(&bare, &ThemeBuilderViewModel::libraryImportSummaryChanged, [&] { published = true; });
    // A name the import does recognise, so an import that ran would have something to add.
    writeText(home.path() / "Winter" / "Kiosk_HomeScreen_FullBackground.png", "x");
    const MediaAsset asset{"id", "lib_x.png", "home.background", std::nullopt, "Uploads", {}, {}, {}};
    // The list is built in full before the loop starts, so the seven calls are made first. Their
    // futures must be finished without any events being processed.
    for (const auto& future :
         {bare.reloadLibrary(), bare.importLibraryFolder(home.path() / "Winter"),
          bare.addUploadedImageToLibrary(png("a.png"), "home.background", std::nullopt), bare.removeLibraryAsset("id"),
          bare.deleteLibrarySet("Uploads"), bare.addThemeArtworkToLibrary(),
          bare.placeLibraryAsset(asset, "home.background", std::nullopt)}) {
        EXPECT_TRUE(future.isFinished());
    }
    EXPECT_FALSE(bare.isWorking());
    EXPECT_FALSE(published);
    EXPECT_FALSE(bare.errorMessage());
    EXPECT_TRUE(bare.libraryAssetsForSlot("home.background").empty());
    EXPECT_TRUE(bare.librarySets().empty());
    // The two models share one home, so a library folder here would mean that one of the calls had
    // written to disk.
    EXPECT_FALSE(fs::exists(libraryFolder()));
}

}  // namespace library_test
}  // namespace mevo
