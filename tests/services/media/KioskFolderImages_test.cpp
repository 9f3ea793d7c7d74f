/*
 * Checks the listing, uploading and removing of image files in a kiosk folder that holds an
 * Uncategorized folder and a Themes folder with one subfolder per theme. The tests lay out files,
 * folders and symbolic links on disk and compare what the class returns with what is really there.
 * Folders are identified by path, and the paths from a listing are what the other calls take.
 * Links are not followed, so content outside the kiosk folder is neither shown nor changed. Upload
 * and remove report trouble as optional text, where no value means success.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "services/media/KioskFolderImages.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace kiosk_folder_images_test {

namespace fs = std::filesystem;

enum class Kind { file, folder, link };

struct Entry {
    const char* path;  // below the kiosk folder
    Kind kind;
    // Expected visibility, read only by the listing test; make ignores it.
    bool listed;
};

class KioskFolderImagesTest : public ::testing::Test {
protected:
    KioskFolderImagesTest() : kiosk(home.path() / "Kiosk"), images(kiosk) { fs::create_directories(kiosk); }

    // Creates the entry along with its parent folders. A link gets a target outside the kiosk
    // folder with an image behind it, so code that followed the link would have something to show.
    void make(const Entry& entry) {
        const fs::path path = kiosk / entry.path;
        fs::create_directories(path.parent_path());
        switch (entry.kind) {
        case Kind::file: testing::writeBytes(path, std::string("bytes of ") + entry.path); break;
        case Kind::folder: fs::create_directories(path); break;
        case Kind::link: {
            const fs::path target = home.path() / "outside" / path.filename();
            // Both a folder and a .png file are prepared; the extension of the link decides which
            // of them it points to.
            testing::writeBytes(target / "inside.png", "x");
            testing::writeBytes(target.string() + ".png", "x");
            fs::create_symlink(path.extension() == ".png" ? fs::path(target.string() + ".png") : target, path);
            break;
        }
        }
    }
    // Creates a source file outside the kiosk folder and returns its path, ready to be passed to
    // upload.
    fs::path picked(const std::string& name, const std::string& bytes) {
        const fs::path path = home.path() / "picked" / name;
        testing::writeBytes(path, bytes);
        return path;
    }
    // The auto parameter lets this serve both folder and image lists, as their items each have a
    // name.
    static std::vector<std::string> names(const auto& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item.name);
        return out;
    }

    // Declaration order matters: kiosk is built from home, and images from kiosk, and members are
    // initialised in this order.
    testing::TempHome home;
    fs::path kiosk;
    KioskFolderImages images;
};

TEST_F(KioskFolderImagesTest, ListsOnlyRealFoldersAndImagesDirectlyInsideInNameOrder) {
    const std::vector<Entry> entries = {
        {"Themes/a", Kind::folder, true},
        {"Themes/x2", Kind::folder, true},
        {"Themes/B", Kind::folder, true},
        {"Themes/x10", Kind::folder, true},
        {"Themes/.hidden", Kind::folder, false},
        {"Themes/linked", Kind::link, false},
        {"Themes/notes.txt", Kind::file, false},
        {"Uncategorized/b.TIFF", Kind::file, true},
        {"Uncategorized/A.JPG", Kind::file, true},
        {"Uncategorized/c.bmp", Kind::file, false},
        {"Uncategorized/.hidden.png", Kind::file, false},
        {"Uncategorized/link.png", Kind::link, false},
        {"Uncategorized/sub/inner.png", Kind::file, false},
        {"Uncategorized/photo.webp", Kind::file, true},
        {"Uncategorized/folder.png", Kind::folder, false},
    };
    for (const auto& entry : entries) make(entry);

    // Uncategorized comes first whatever its name; the themes follow in plain byte order. Capital
    // B therefore precedes a, and x10 precedes x2 because 1 sorts before 2.
    EXPECT_EQ(names(images.folders()), (std::vector<std::string>{"Uncategorized", "B", "a", "x10", "x2"}));
    EXPECT_EQ(images.folders().front().path, kiosk / "Uncategorized");
    EXPECT_EQ(names(images.images(kiosk / "Uncategorized")),
              (std::vector<std::string>{"A.JPG", "b.TIFF", "photo.webp"}));
    EXPECT_EQ(images.images(kiosk / "Uncategorized")[0].path, kiosk / "Uncategorized" / "A.JPG");
    for (const auto& entry : entries) {
        const std::string name = fs::path(entry.path).filename().string();
        const auto folders = names(images.folders());
        const auto files = names(images.images(kiosk / "Uncategorized"));
        // The name is searched in both lists at once, so names in the table must be unique across
        // the two folders.
        const bool shown = std::find(folders.begin(), folders.end(), name) != folders.end() ||
                           std::find(files.begin(), files.end(), name) != files.end();
        EXPECT_EQ(shown, entry.listed) << entry.path;
    }
}

// The constructor makes just the kiosk folder, so Uncategorized is offered here although it is not
// on disk.
TEST_F(KioskFolderImagesTest, MissingFoldersListUncategorizedAloneAndNoImages) {
    EXPECT_EQ(names(images.folders()), std::vector<std::string>{"Uncategorized"});
    EXPECT_TRUE(images.images(kiosk / "Uncategorized").empty());
}

TEST_F(KioskFolderImagesTest, ThemeCalledUncategorizedIsKeptApartByPath) {
    make({"Themes/Uncategorized/t.png", Kind::file, true});
    make({"Uncategorized/u.png", Kind::file, true});
    const auto folders = images.folders();
    ASSERT_EQ(names(folders), (std::vector<std::string>{"Uncategorized", "Uncategorized"}));
    // The names are equal, so the entries can differ only through their other data, and the path
    // is what images uses to tell them apart.
    EXPECT_NE(folders[0], folders[1]);
    EXPECT_EQ(names(images.images(folders[0].path)), std::vector<std::string>{"u.png"});
    EXPECT_EQ(names(images.images(folders[1].path)), std::vector<std::string>{"t.png"});
}

TEST_F(KioskFolderImagesTest, UncategorizedMadeALinkListsNothingAndTakesNoUpload) {
    // The name has no .png extension, so the link points to a folder holding inside.png. An empty
    // listing shows that it was not followed.
    make({"Uncategorized", Kind::link, false});
    EXPECT_TRUE(images.images(kiosk / "Uncategorized").empty());
    const auto result = images.upload(kiosk / "Uncategorized", {picked("new.png", "new")});
    EXPECT_TRUE(result.copied.empty());
    EXPECT_EQ(result.failure, std::make_error_code(std::errc::not_a_directory).message());
    EXPECT_FALSE(fs::exists(home.path() / "outside" / "Uncategorized" / "new.png"));
}

TEST_F(KioskFolderImagesTest, ThemesMadeALinkListsNothingOutsideAndTakesNoUploadOrRemoval) {
    make({"Themes", Kind::link, false});
    // The link sits one level higher than in the previous test: Away is a real folder, reached
    // through the linked Themes. Checking the last path component alone would not notice it.
    testing::writeBytes(home.path() / "outside" / "Themes" / "Away" / "a.png", "away");
    EXPECT_EQ(names(images.folders()), std::vector<std::string>{"Uncategorized"});
    const auto away = kiosk / "Themes" / "Away";
    EXPECT_TRUE(images.images(away).empty());
    const auto result = images.upload(away, {picked("new.png", "new")});
    EXPECT_TRUE(result.copied.empty());
    EXPECT_TRUE(result.failure);
    EXPECT_FALSE(fs::exists(home.path() / "outside" / "Themes" / "Away" / "new.png"));
    // remove returns a text on failure, so a true result means that the removal was refused.
    EXPECT_TRUE(images.remove(away / "a.png"));
    EXPECT_TRUE(fs::exists(home.path() / "outside" / "Themes" / "Away" / "a.png"));
}

TEST_F(KioskFolderImagesTest, NameThatIsNoUtf8ShowsReplacedAndStaysReachable) {
    // The byte 0xff cannot occur in valid UTF-8.
    const std::string raw = std::string("bad\xff") + ".png";
    testing::writeBytes(kiosk / "Uncategorized" / raw, "x");
    const auto listed = images.images(kiosk / "Uncategorized");
    ASSERT_EQ(listed.size(), 1u);
    // The bad byte is shown as U+FFFD, encoded as EF BF BD, while the path keeps the raw byte.
    // Removing by a path rebuilt from the shown name would miss the file.
    EXPECT_EQ(listed[0].name, "bad\xEF\xBF\xBD.png");
    EXPECT_EQ(listed[0].path.filename().string(), raw);
    EXPECT_EQ(images.remove(listed[0].path), std::nullopt);
    EXPECT_FALSE(fs::exists(kiosk / "Uncategorized" / raw));
}

TEST_F(KioskFolderImagesTest, UploadIntoMissingUncategorizedCreatesIt) {
    const auto result = images.upload(kiosk / "Uncategorized", {picked("one.png", "1"), picked("two.SVG", "2")});
    EXPECT_EQ(result.failure, std::nullopt);
    // The result holds the destination paths in the order of the picked files.
    EXPECT_EQ(result.copied,
              (std::vector<fs::path>{kiosk / "Uncategorized" / "one.png", kiosk / "Uncategorized" / "two.SVG"}));
    EXPECT_EQ(readFile(kiosk / "Uncategorized" / "one.png"), "1");
    // Copied, though the listing shows only the eight image types.
    EXPECT_EQ(names(images.images(kiosk / "Uncategorized")), std::vector<std::string>{"one.png"});
}

TEST_F(KioskFolderImagesTest, UploadLeavesAnExistingNameByteIdenticalWithoutAFailure) {
    testing::writeBytes(kiosk / "Themes" / "Winter" / "a.png", "original");
    const auto result = images.upload(kiosk / "Themes" / "Winter", {picked("a.png", "replacement")});
    EXPECT_TRUE(result.copied.empty());
    // A skipped file is neither copied nor failed, so a caller learns of it only because it is
    // absent from copied.
    EXPECT_EQ(result.failure, std::nullopt);
    EXPECT_EQ(readFile(kiosk / "Themes" / "Winter" / "a.png"), "original");
}

TEST_F(KioskFolderImagesTest, OneFailingFileInABatchIsReportedAndTheRestCopied) {
    // A folder with an image name stands in the middle of the batch, so c.jpg arriving shows that
    // the upload went on after the error.
    const fs::path folderPicked = home.path() / "picked" / "b.png";
    fs::create_directories(folderPicked);
    const auto result =
        images.upload(kiosk / "Uncategorized", {picked("a.png", "a"), folderPicked, picked("c.jpg", "c")});
    EXPECT_EQ(result.failure, std::make_error_code(std::errc::is_a_directory).message());
    EXPECT_EQ(names(images.images(kiosk / "Uncategorized")), (std::vector<std::string>{"a.png", "c.jpg"}));
    // A failed copy leaves no temp file behind.
    int entries = 0;
    // Counting on disk also catches hidden or oddly named leftovers, which the image listing would
    // leave out.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(kiosk / "Uncategorized")) ++entries;
    EXPECT_EQ(entries, 2);
}

TEST_F(KioskFolderImagesTest, FolderThatCannotBeMadeCopiesNothing) {
    // A regular file named Themes makes it impossible to create Winter below it, so the upload
    // fails before any file is copied.
    testing::writeBytes(kiosk / "Themes", "a file where the folder should be");
    const auto result = images.upload(kiosk / "Themes" / "Winter", {picked("a.png", "a")});
    EXPECT_TRUE(result.copied.empty());
    // Asserted rather than expected, because reading an empty optional on the next line would be
    // undefined behaviour.
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(*result.failure, std::make_error_code(std::errc::not_a_directory).message());
}

TEST_F(KioskFolderImagesTest, RemoveDeletesAndReportsAFileAlreadyGone) {
    testing::writeBytes(kiosk / "Uncategorized" / "a.png", "a");
    EXPECT_EQ(images.remove(kiosk / "Uncategorized" / "a.png"), std::nullopt);
    EXPECT_FALSE(fs::exists(kiosk / "Uncategorized" / "a.png"));
    // Removing twice is reported as an error and not treated as already done.
    EXPECT_EQ(images.remove(kiosk / "Uncategorized" / "a.png"),
              std::make_error_code(std::errc::no_such_file_or_directory).message());
}

}  // namespace kiosk_folder_images_test
}  // namespace mevo
