/*
 * Drives MediaLibraryService against a real folder in a temporary home: artwork is ingested or
 * uploaded, then checked through allAssets, the text of the index file and the names on disk. The
 * fixture supplies two inputs of the service, a clock moved by hand that feeds the timestamps in
 * stored names, and a folder lister that can be told to throw. The clock stands still until a test
 * advances it, so uploads made in a row share one timestamp. Several tests take the index text or
 * folder names before an operation and compare afterwards, which shows whether anything was saved
 * or left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/Unicode.h"
#include "services/media/MediaLibraryService.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeTestSupport.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

class MediaLibraryTest : public ::testing::Test {
protected:
    MediaLibraryTest()
        : clock(std::make_shared<testing::ManualClock>()),
          root(home.path() / "Kiosk"),
          library(root, clock, [this](const fs::path& folder) {
              // The flag is read at each listing, so a test can make the same library fail and
              // recover after construction.
              if (listingFails) {
                  throw fs::filesystem_error("listing refused", folder,
                                             std::make_error_code(std::errc::permission_denied));
              }
              // The names go back in directory order, which the system does not define, so the
              // service gets no sorting from here.
              std::vector<std::string> names;
              for (const auto& entry : fs::directory_iterator(folder)) {
                  names.push_back(entry.path().filename().string());
              }
              return names;
          }) {}

    fs::path folder() { return library.libraryFolder(); }

    // Returns the path so that a file can be created inside a call's argument list. The default
    // text is no image, so assets made from it have no pixel size.
    fs::path file(const fs::path& path, const std::string& text = "bytes") {
        testing::writeBytes(path, text);
        return path;
    }

    // The error_code overloads turn a missing folder into an empty list instead of an exception.
    // Sorting makes two snapshots comparable, since directory order may vary between them.
    std::vector<std::string> folderNames() {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator entries(folder(), error), end; !error && entries != end; entries.increment(error)) {
            names.push_back(entries->path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The marker stands in for an absent index, so a comparison with real index text fails
    // plainly.
    std::string indexText() { return readFile(library.indexFile()).value_or("<missing>"); }

    // Reads the clock at the moment of the call, so it matches an uploaded file's name only while
    // the clock has not moved since that upload.
    std::string stamp() { return themes::timestampMillis(clock->now()); }

    template <typename F>
    static std::string errorOf(F&& operation) {
        return testing::ThemeStoreFixture::errorOf(std::forward<F>(operation));
    }

    // Members are built in this order and depend on it: root lies inside home, and library takes
    // root, the clock and a lister that reads listingFails.
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock;
    fs::path root;
    std::atomic<bool> listingFails{false};
    MediaLibraryService library;
};

TEST_F(MediaLibraryTest, AFolderOfArtworkBecomesOneSetWithEveryRecognisedFile) {
    const fs::path designer = home.path() / "Winter";
    // This is the one real image in the folder, so it is the one asset for which a pixel size is
    // expected below.
    testing::writePng(designer / "Kiosk_HomeScreen_FullBackground.png", 40, 30);
    file(designer / "Nav_Background_English.png");
    // Prefix, language and extension are matched without regard to case, and the stored copy gets
    // a lower-case ".png".
    file(designer / "nav_background_SPANISH.PNG");
    file(designer / "Nav_Background_Spanish.jpg");  // a second file for the same element and language
    file(designer / "notes.txt");
    file(designer / ".DS_Store");

    const auto result = library.ingestFolder(designer);
    EXPECT_EQ(result.setName, "Winter");
    // Of six files, four are artwork, notes.txt is reported as skipped, and the dot file appears
    // in neither result.
    EXPECT_EQ(result.added, 4);
    EXPECT_EQ(result.skipped, std::vector<std::string>{"notes.txt"});

    const auto assets = library.allAssets();
    ASSERT_EQ(assets.size(), 4u);
    // Sorted by name: upper case first.
    EXPECT_EQ(assets[0].slotKey, "home.background");
    // A stored name is "lib_", the slot key with its dot turned into an underscore, the language
    // if there is one, the timestamp and the extension.
    EXPECT_EQ(assets[0].file, "lib_home_background_" + stamp() + ".png");
    EXPECT_EQ(assets[0].pixelWidth, 40);
    EXPECT_EQ(assets[0].pixelHeight, 30);
    EXPECT_EQ(assets[1].slotKey, "nav.background");
    // The file named English is recorded without a language; a variant such as "es" is the
    // exception to that default.
    EXPECT_EQ(assets[1].language, std::nullopt);
    EXPECT_EQ(assets[1].pixelWidth, std::nullopt);  // not an image inside
    // The two Spanish files share slot, language and timestamp, and the extension alone keeps them
    // apart, so neither needs a number. "Nav" sorts before "nav", which puts the .jpg first.
    EXPECT_EQ(assets[2].file, "lib_nav_background_es_" + stamp() + ".jpg");
    EXPECT_EQ(assets[3].file, "lib_nav_background_es_" + stamp() + ".png");
    for (const auto& asset : assets) {
        EXPECT_EQ(asset.setName, "Winter");
        EXPECT_TRUE(library.fileURL(asset).has_value()) << asset.file;
        // 36 is the length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(asset.id.size(), 36u);
    }
    EXPECT_TRUE(fs::exists(designer / "notes.txt"));  // sources stay
    EXPECT_TRUE(fs::exists(designer / "Kiosk_HomeScreen_FullBackground.png"));
}

TEST_F(MediaLibraryTest, SetNamesAreTrimmedAndCutAtSixtyFourCharacters) {
    const std::string accented = "e\xCC\x81";  // "e" and a combining acute: one character, three bytes
    std::string longAccented;
    // 70 characters here are 140 code points and 210 bytes. The expected 64 characters take 192
    // bytes, so a limit counted in bytes or code points would give another result, or split a
    // letter from its accent.
    for (int i = 0; i < 70; ++i) longAccented += accented;
    std::string cutAccented;
    for (int i = 0; i < 64; ++i) cutAccented += accented;
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {"  Winter set  ", "Winter set"},
        {"\n\t Winter set \r\n", "Winter set"},
        {"\xE3\x80\x80Winter\xE2\x80\xA8", "Winter"},  // ideographic space, line separator
        {std::string(70, 'x'), std::string(64, 'x')},
        {longAccented, cutAccented},
        {"   ", "Uploads"},
        {"", "Uploads"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MediaLibraryService::sanitizeSetName(c.given), c.expected) << c.given;
    }

    // The folder's own name when none is given.
    const fs::path designer = home.path() / ("  " + std::string(70, 'w') + "  ");
    // The folder needs at least one artwork file, since ingestFolder throws for a folder without
    // any.
    file(designer / "Nav_Background.png");
    EXPECT_EQ(library.ingestFolder(designer).setName, std::string(64, 'w'));
    const fs::path spaces = home.path() / "   ";
    file(spaces / "Nav_Background.png");
    // A folder name of nothing but spaces trims to nothing and falls back to the default set name.
    EXPECT_EQ(library.ingestFolder(spaces).setName, "Uploads");
    // A name passed by the caller wins over the folder's own and is trimmed in the same way.
    EXPECT_EQ(library.ingestFolder(spaces, " Chosen\n").setName, "Chosen");
}

TEST_F(MediaLibraryTest, IngestRefusesWhatIsNotAFolderOfArtwork) {
    const fs::path notes = home.path() / "Notes";
    file(notes / ".DS_Store");
    file(notes / "notes.txt");
    // A file with an allowed extension but no folder: the refusal concerns the kind of path given,
    // not the type of image.
    file(home.path() / "loose.png");
    const struct {
        fs::path folder;
        std::string error;
    } cases[] = {
        {notes, "Failed to read media library data: No screen artwork found in 'Notes'. Expected files named like "
                "Kiosk_HomeScreen_FullBackground.png."},
        {home.path() / "loose.png", "Failed to read media library data: 'loose.png' is not a folder."},
        {home.path() / "Missing" / "", "Failed to read media library data: 'Missing' is not a folder."},
    };
    // The path of the missing folder ends in a separator, so its last component is empty. The
    // message still has to name 'Missing'.
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { library.ingestFolder(c.folder); }), c.error) << c.folder;
    }
    // Looked at before allAssets runs, so this shows that the refused calls themselves created no
    // library folder.
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_TRUE(library.allAssets().empty());
}

TEST_F(MediaLibraryTest, UploadsInOneMillisecondGetNumberedNamesAndLanguageVariants) {
    // The upper-case extension is lowered in the stored name, while the picked file's own name
    // does not appear in it.
    const fs::path picked = file(home.path() / "picked" / "Next.PNG", "png");
    const auto first = library.addUploadedImage(picked, "home.background", std::nullopt);
    // Same slot, no language and same millisecond: the plain name is taken, so numbering starts at
    // -2.
    const auto second = library.addUploadedImage(picked, "home.background", std::nullopt);
    const auto third = library.addUploadedImage(picked, "home.background", std::nullopt);
    // The language is part of the name, so this upload collides with none of the three before it
    // and gets no number.
    const auto spanish = library.addUploadedImage(picked, "home.background", "es");
    EXPECT_EQ(first.file, "lib_home_background_" + stamp() + ".png");
    EXPECT_EQ(second.file, "lib_home_background_" + stamp() + "-2.png");
    EXPECT_EQ(third.file, "lib_home_background_" + stamp() + "-3.png");
    EXPECT_EQ(spanish.file, "lib_home_background_es_" + stamp() + ".png");
    EXPECT_EQ(spanish.language, "es");
    EXPECT_EQ(spanish.setName, "Uploads");
    // The listing is in upload order, not name order: '-' sorts before '.', which would put the
    // "-2" file ahead of the first one.
    EXPECT_EQ(library.allAssets(), (std::vector<MediaAsset>{first, second, third, spanish}));
    EXPECT_EQ(readFile(folder() / second.file), "png");
}

TEST_F(MediaLibraryTest, RefusedUploadsCopyNothing) {
    const fs::path png = file(home.path() / "picked" / "a.png");
    // The extension is lowered before it is judged, so the message quotes '.gif' for a file named
    // a.GIF.
    const fs::path gif = file(home.path() / "picked" / "a.GIF");
    const struct {
        fs::path source;
        std::string slot;
        std::optional<std::string> language;
        std::string error;
    } cases[] = {
        {png, "home.nothing", std::nullopt, "'home.nothing' is not a known kiosk screen element."},
        {gif, "home.background", std::nullopt, "Unsupported file type '.gif'. Allowed: png, jpg, jpeg."},
        {png, "home.background", "../../x",
         "Failed to write media library data: Unknown language variant '../../x'."},
    };
    // Each case breaks a single rule: slot, file type or language. The language becomes part of
    // the stored file name, so a value outside the known variants is an error here and is not
    // dropped silently.
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { library.addUploadedImage(c.source, c.slot, c.language); }), c.error) << c.slot;
    }
    // All three checks come before the library folder is made, so a refused upload does not even
    // leave an empty folder.
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(MediaLibraryTest, AFailedCopyLeavesNothingOfItsCall) {
    // One finished upload gives the index and the folder contents that the failing batch must
    // leave untouched.
    const auto kept = library.addUploadedImage(file(home.path() / "keep.png"), "nav.background", std::nullopt);
    const std::string before = indexText();
    const auto namesBefore = folderNames();
    // Moves to a new timestamp, so names from the failing batch cannot be confused with the kept
    // file's.
    clock->advance(std::chrono::milliseconds(1));
    const fs::path good = file(home.path() / "picked" / "good.png");
    // A folder whose name ends in .png passes the check on the extension and fails only when it is
    // copied.
    const fs::path folderNamedPng = home.path() / "picked" / "x.png";
    fs::create_directories(folderNamedPng);

    // The order of the batch matters: good.png is copied first, so the failure of the second entry
    // leaves a finished copy that has to be taken back.
    const std::string error = errorOf([&] {
        library.addAssets({{good, "home.background", std::nullopt}, {folderNamedPng, "nav.background", std::nullopt}},
                          "Set");
    });
    // The text after the last colon comes from the system and varies, so just the beginning is
    // compared.
    EXPECT_TRUE(error.starts_with("Failed to write media library data: Could not copy 'x.png': ")) << error;
    EXPECT_EQ(indexText(), before);
    // A "lib_" name is no artwork name: a copy left behind would never be listed or deleted.
    EXPECT_EQ(folderNames(), namesBefore);
    EXPECT_EQ(library.allAssets(), std::vector<MediaAsset>{kept});
}

TEST_F(MediaLibraryTest, AnIndexThatCannotBeWrittenTakesBackTheCopiedFiles) {
    library.addUploadedImage(file(home.path() / "keep.png"), "nav.background", std::nullopt);
    // Taken while the index is still a file. The folder put in its place has the same name, so the
    // two lists of names can be compared directly.
    const auto namesBefore = folderNames();
    // A folder where the index file goes makes every save fail.
    fs::remove(library.indexFile());
    fs::create_directories(library.indexFile());
    clock->advance(std::chrono::milliseconds(1));
    const fs::path png = file(home.path() / "picked" / "a.png");

    // Both ways of adding are tried, because each copies its file before the index is saved and
    // must remove that copy when the save fails.
    EXPECT_TRUE(errorOf([&] { library.addUploadedImage(png, "home.background", "es"); })
                    .starts_with("Failed to write media library data: "));
    EXPECT_TRUE(errorOf([&] { library.addAssets({{png, "home.background", std::nullopt}}, "Set"); })
                    .starts_with("Failed to write media library data: "));
    EXPECT_EQ(folderNames(), namesBefore);
    // fs::remove also deletes an empty folder, so from here on the index is simply absent.
    fs::remove(library.indexFile());
    // Only the first upload's file is left, and a lost index does not adopt "lib_" names.
    EXPECT_EQ(library.allAssets(), std::vector<MediaAsset>{});
}

TEST_F(MediaLibraryTest, AddAssetsSkipsUnknownElementsAndTypesAndStillSaves) {
    // A batch passes over what addUploadedImage would refuse with an error. The .gif, the unknown
    // element and the unknown language "de" drop out, and the .jpeg with "fr" remains, hence a
    // count of 1.
    const int added = library.addAssets({{file(home.path() / "a.gif"), "home.background", std::nullopt},
                                         {file(home.path() / "b.png"), "no.such", std::nullopt},
                                         {file(home.path() / "c.png"), "home.background", "de"},
                                         {file(home.path() / "d.jpeg"), "home.background", "fr"}},
                                        " Theme art ");
    EXPECT_EQ(added, 1);
    const auto assets = library.allAssets();
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0].setName, "Theme art");
    EXPECT_EQ(assets[0].language, "fr");
    // An empty batch is no error and counts 0.
    EXPECT_EQ(library.addAssets({}, "Empty"), 0);
    EXPECT_TRUE(fs::exists(library.indexFile()));
}

TEST_F(MediaLibraryTest, UnsafeRecordedNamesAreNeverResolvedOrDeleted) {
    file(root / "theme.json", "keep me");
    // This file really exists below the library folder, so fileURL refuses "sub/b.png" for its
    // form and not because the file is absent.
    file(folder() / "sub" / "b.png");
    // The names cover paths that leave the folder or go below it, the dot entries, a control
    // character and an embedded NUL. That last one needs its length, 7, because a string built
    // from the bare literal would stop at the NUL.
    for (const std::string& name : std::vector<std::string>{"../theme.json", "sub/b.png", "", ".", "..", std::string("a\x01.png"),
                                   std::string("a\0b.png", 7)}) {
        MediaAsset asset;
        asset.file = name;
        EXPECT_EQ(library.fileURL(asset), std::nullopt) << name;
    }

    const std::string id = "0a0b0c0d-0000-4000-8000-000000000001";
    // The record is written by hand, since the service itself gives its copies plain "lib_" names.
    // Its id is in lower case to show that ids are put into upper case when read.
    file(library.indexFile(), R"({"schemaVersion":1,"assets":[{"id":")" + id +
                                  R"(","file":"../theme.json","slotKey":"home.background","setName":"S",)"
                                  R"("addedAt":"2026-01-01T00:00:00Z"}]})");
    listingFails = true;  // the index is then taken as read, so the record is there to delete
    ASSERT_EQ(library.allAssets().size(), 1u);
    EXPECT_EQ(library.allAssets()[0].id, "0A0B0C0D-0000-4000-8000-000000000001");
    // The record goes, but the file its name points to stays: deletion follows the same rule for
    // names as fileURL.
    library.deleteAsset("0A0B0C0D-0000-4000-8000-000000000001");
    EXPECT_TRUE(library.allAssets().empty());
    EXPECT_EQ(readFile(root / "theme.json"), "keep me");
}

TEST_F(MediaLibraryTest, DeletingRemovesFilesAndRecordsBySetOrId) {
    const fs::path picked = file(home.path() / "a.png");
    const auto upload = library.addUploadedImage(picked, "home.background", std::nullopt);
    // The Winter files get another timestamp, so none of their names can meet the first upload's.
    clock->advance(std::chrono::milliseconds(1));
    library.addAssets({{picked, "nav.background", std::nullopt}, {picked, "home.background", "es"}}, "Winter");
    ASSERT_EQ(library.allAssets().size(), 3u);

    // Set names match exactly: "uploads" is not "Uploads", and the index is saved anyway.
    const std::string pretty = indexText();
    // Writes the same data back without indentation. A save restores the indented form, so
    // comparing the text tells whether one took place.
    file(library.indexFile(), nlohmann::json::parse(pretty).dump());
    library.deleteSet("uploads");
    EXPECT_EQ(indexText(), pretty);
    EXPECT_EQ(library.allAssets().size(), 3u);

    library.deleteSet("Winter");
    EXPECT_EQ(library.allAssets(), std::vector<MediaAsset>{upload});
    // Deleting the set removed its two files as well. The index sorts first because upper-case
    // letters come before lower-case ones.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"MediaLibraryIndex.json", upload.file}));

    const std::string beforeUnknown = indexText();
    file(library.indexFile(), nlohmann::json::parse(beforeUnknown).dump());
    library.deleteAsset("0A0B0C0D-0000-4000-8000-00000000FFFF");  // unknown: nothing is saved
    // The text is still compact, so no save happened, unlike deleteSet above, which saves even
    // when no set matches.
    EXPECT_NE(indexText(), beforeUnknown);
    library.deleteAsset(upload.id);
    EXPECT_TRUE(library.allAssets().empty());
    // The index file stays when the last asset goes.
    EXPECT_EQ(folderNames(), std::vector<std::string>{"MediaLibraryIndex.json"});
}

TEST_F(MediaLibraryTest, TheListingFollowsFilesAddedAndRemovedByHand) {
    const auto upload = library.addUploadedImage(file(home.path() / "a.png"), "nav.background", std::nullopt);
    // Puts an hour between the upload and the adoption, so the addedAt checked below cannot be the
    // upload's.
    clock->advance(std::chrono::hours(1));
    testing::writePng(folder() / "Kiosk_HomeScreen_FullBackground.png", 20, 10);
    file(folder() / "Nav_Background (2).png");  // a file manager's copy: not an artwork name
    // A leading dot keeps a file out of the listing even when the rest is an artwork name.
    file(folder() / ".Nav_Background.png");

    // Listing also reconciles: files with artwork names are adopted, and records whose file is
    // gone are dropped.
    auto assets = library.allAssets();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0], upload);
    EXPECT_EQ(assets[1].file, "Kiosk_HomeScreen_FullBackground.png");
    EXPECT_EQ(assets[1].slotKey, "home.background");
    EXPECT_EQ(assets[1].setName, "Dropped In");
    EXPECT_EQ(assets[1].language, std::nullopt);
    EXPECT_EQ(assets[1].pixelWidth, 20);
    // An adopted file gets the time of its adoption, cut to whole seconds as the index stores it.
    EXPECT_EQ(assets[1].addedAt, std::chrono::floor<std::chrono::seconds>(clock->now()));
    EXPECT_EQ(library.allAssets(), assets);  // adopted once, kept under its id

    // Deleting a file by hand is enough: the next listing drops its record without a call to
    // deleteAsset.
    fs::remove(folder() / upload.file);
    EXPECT_EQ(library.allAssets(), std::vector<MediaAsset>{assets[1]});

    // With the folder gone entirely nothing is listed and nothing is made again.
    fs::remove_all(folder());
    EXPECT_TRUE(library.allAssets().empty());
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(MediaLibraryTest, AFolderThatCannotBeListedKeepsTheCatalogueAsRead) {
    const auto upload = library.addUploadedImage(file(home.path() / "a.png"), "nav.background", std::nullopt);
    const std::string before = indexText();
    listingFails = true;
    // A listing that fails must not count as an empty folder, or the record would be dropped as if
    // its file were gone.
    EXPECT_EQ(library.allAssets(), std::vector<MediaAsset>{upload});
    EXPECT_EQ(indexText(), before);
    listingFails = false;
    EXPECT_EQ(library.allAssets(), std::vector<MediaAsset>{upload});
}

TEST_F(MediaLibraryTest, AnUnreadableIndexIsKeptAsideOnceBeforeItIsReplaced) {
    file(library.indexFile(), "{ not json");
    // This valid-looking stored name has no record, and "lib_" names are not adopted, so the
    // listing below stays empty.
    file(folder() / "lib_home_background_1.png");
    EXPECT_TRUE(library.allAssets().empty());
    EXPECT_EQ(indexText(), "{ not json");  // nothing changed, nothing saved yet

    // This first save is the moment the unreadable text is set aside. The second upload finds a
    // readable index, so no second copy is made.
    library.addUploadedImage(file(home.path() / "a.png"), "nav.background", std::nullopt);
    clock->advance(std::chrono::milliseconds(1));
    library.addUploadedImage(file(home.path() / "b.png"), "nav.background", std::nullopt);
    std::vector<std::string> kept;
    // Matched by prefix, as the rest of the name differs from run to run or by time.
    for (const auto& name : folderNames()) {
        if (name.starts_with("MediaLibraryIndex.json.unreadable-")) kept.push_back(name);
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(folder() / kept[0]), "{ not json");
    // Two records for the two uploads; the stray "lib_" file is still not among them.
    EXPECT_EQ(library.allAssets().size(), 2u);
}

TEST_F(MediaLibraryTest, TheIndexFileIsSortedPrettyJsonWithWholeSecondsAndUpperCaseIds) {
    // The 123 milliseconds show the two precisions: the file name keeps them, while addedAt ends
    // at whole seconds.
    clock->set(Clock::TimePoint(std::chrono::milliseconds(1767225600123)));  // 2026-01-01T00:00:00.123Z
    const auto asset = library.addUploadedImage(file(home.path() / "a.jpg"), "home.background", "fr");
    const auto json = nlohmann::json::parse(indexText());
    // rfind at position 0 tests for a prefix, so a final line break after the JSON is allowed. The
    // expected text has sorted keys because nlohmann::json keeps object keys in order.
    EXPECT_EQ(indexText().rfind(json.dump(2), 0), 0u);  // keys sorted, two-space indent
    ASSERT_EQ(json["assets"].size(), 1u);
    const auto& stored = json["assets"][0];
    EXPECT_EQ(stored["addedAt"], "2026-01-01T00:00:00Z");
    EXPECT_EQ(stored["file"], "lib_home_background_fr_1767225600123.jpg");
    EXPECT_EQ(stored["id"], asset.id);
    EXPECT_EQ(asset.id, unicode::toUpper(asset.id));
    EXPECT_FALSE(stored.contains("pixelWidth"));  // not an image inside
    EXPECT_EQ(json["schemaVersion"], 1);
    // The record read back from the file equals the one the upload returned, so nothing is lost on
    // the way through the JSON.
    EXPECT_EQ(library.allAssets(), std::vector<MediaAsset>{asset});
}

// Copies into the library keep the theme store's floor of free space on the volume.
TEST(MediaLibraryRoomTest, ACopyThatWouldPassTheFloorIsRefused) {
    testing::TempHome home;
    // The space callback reads this at each call, so the test can change the free space between
    // two uploads of the same library.
    std::atomic<std::uint64_t> available = 0;
    MediaLibraryService library(
        home.path() / "Kiosk", std::make_shared<testing::ManualClock>(), {},
        ThemeStorage([] { return ThemeStorage::Limits{1000, 0}; },
                     [&](const fs::path&) { return VolumeSpace{std::uint64_t{1} << 40, available.load()}; }));
    const fs::path png = home.path() / "a.png";
    testing::writeBytes(png, std::string(100, 'x'));
    // The floor is 1000 bytes and the file has 100: 1099 - 100 = 999 falls below the floor, so the
    // copy is refused.
    available = 1099;
    EXPECT_EQ(testing::ThemeStoreFixture::errorOf([&] { library.addUploadedImage(png, "home.background", std::nullopt); }),
              "Failed to write media library data: Not enough free space");
    EXPECT_TRUE(library.allAssets().empty());
    // 1100 - 100 = 1000 leaves exactly the floor, which is still allowed.
    available = 1100;
    EXPECT_NO_THROW(library.addUploadedImage(png, "home.background", std::nullopt));
}

}  // namespace
}  // namespace mevo
