/*
 * Runs the image index against real files: full builds, updates after changes on disk, and the
 * lookups by id and by code that read the result. Most tests write files, make the service, build,
 * change something and look again. An update adds new files, drops vanished ones and retries
 * records without sizes, while a build reads every file afresh. A file whose size cannot be read
 * is left out while it is recent and indexed with zero sizes once it is old, so modification times
 * are often set by hand. The watcher may run an update on its own, so the checks have to hold
 * whichever update came first.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ImageServiceFixture.h"
#include "platform/DateFormat.h"

namespace mevo {
namespace {

using IndexTest = testing::ImageServiceTest;

// Searches by code and then picks the one file with this exact name, or returns nothing. The loop
// keeps the temporary search result alive because results is a member of it, and the match is
// copied out before that result goes away.
std::optional<ImageInfo> byName(ImageService& service, const std::string& code, const std::string& name) {
    for (auto& image : service.search(code, ImageSearchScope::all, false).results) {
        if (image.filename == name) return image;
    }
    return std::nullopt;
}

TEST_F(IndexTest, ABuildFilesImagesAndVideosByIdAndCode) {
    testing::writeJpeg(images / "06-01-2025" / "A_1.jpg", 40, 30);
    testing::writeBytes(images / "B_1.mp4", "not really a movie");
    const auto mtime = testing::utc(2025, 5, 31, 8, 15);
    // The time is set after writing, since writing would reset it, and before the build, which
    // reads it as the capture time.
    setModificationTime(images / "06-01-2025" / "A_1.jpg", mtime);
    auto& images_ = makeService();
    images_.buildIndex();

    EXPECT_EQ(images_.imageCount(), 2u);
    // The lower-case code finds A_1.jpg, so the case of the search text does not matter.
    const auto a = byName(images_, "a", "A_1.jpg");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->relativePath, "06-01-2025/A_1.jpg");
    EXPECT_EQ(a->id, imageId("06-01-2025/A_1.jpg"));
    EXPECT_EQ(a->width, 40);
    EXPECT_EQ(a->height, 30);
    EXPECT_EQ(a->fileSize, static_cast<std::int64_t>(std::filesystem::file_size(images / "06-01-2025" / "A_1.jpg")));
    EXPECT_EQ(a->captureTime, "2025-05-31T08:15:00Z");
    EXPECT_FALSE(a->isVideo);
    EXPECT_EQ(images_.imageInfo(a->id), a);
    EXPECT_EQ(images_.fileLocation(a->id), images / "06-01-2025" / "A_1.jpg");

    const auto b = byName(images_, "B", "B_1.mp4");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->relativePath, "B_1.mp4");
    EXPECT_TRUE(b->isVideo);
    // The bytes are no real movie, yet the file is indexed by its extension. Videos carry 0 x 0,
    // and the text written above is 18 bytes long.
    EXPECT_EQ(b->width, 0);
    EXPECT_EQ(b->height, 0);
    EXPECT_EQ(b->fileSize, 18);

    // A well-formed id that belongs to no indexed file gives no location.
    EXPECT_FALSE(images_.fileLocation("ba7816bf8f01"));
    EXPECT_TRUE(std::regex_search(logText(), std::regex(R"(\] IMAGE INDEX built: 2 images in \d+\.\d\ds\n)"))) << logText();
    // The build also starts the watcher, with no separate call.
    EXPECT_TRUE(images_.isWatching());
}

TEST_F(IndexTest, CodesThatDifferOnlyInCaseShareOneList) {
    testing::writeJpeg(images / "ABC_1.jpg", 8, 8);
    testing::writeJpeg(images / "abc_2.jpg", 8, 8);
    testing::writeJpeg(images / "Abd_1.jpg", 8, 8);
    makeService().buildIndex();
    for (const char* code : {"abc", "ABC", "aBc"}) {
        auto names = resultNames(service->search(code, ImageSearchScope::all, false));
        // Sorted first, so the test does not depend on the order in which the search lists the two
        // files.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"ABC_1.jpg", "abc_2.jpg"})) << code;
    }
}

TEST_F(IndexTest, ARenameDropsTheOldIdAndCodeAndAddsTheNew) {
    testing::writeJpeg(images / "06-01-2025" / "A_1.jpg", 8, 8);
    testing::writeJpeg(images / "06-01-2025" / "B_1.jpg", 8, 8);
    auto& images_ = makeService();
    images_.buildIndex();
    // The id is derived from the relative path, so the renamed file gets a new id and the old one
    // must stop resolving.
    const std::string oldId = imageId("06-01-2025/A_1.jpg");
    std::filesystem::rename(images / "06-01-2025" / "A_1.jpg", images / "06-01-2025" / "C_1.jpg");
    images_.updateIndex();

    EXPECT_EQ(images_.search("a", ImageSearchScope::all, false).totalCount, 0);
    EXPECT_EQ(resultNames(images_.search("c", ImageSearchScope::all, false)), std::vector<std::string>{"C_1.jpg"});
    EXPECT_FALSE(images_.imageInfo(oldId));
    EXPECT_FALSE(images_.fileLocation(oldId));
    // B_1.jpg and the new C_1.jpg remain. A count of 3 would mean the old record had stayed
    // behind.
    EXPECT_EQ(images_.imageCount(), 2u);
    // The watcher may have run this update first; either way one line tells of the removal.
    EXPECT_NE(logText().find("IMAGE INDEX updated: 2 total, 1 removed\n"), std::string::npos) << logText();
}

TEST_F(IndexTest, AnOverwrittenFileKeepsItsRecordUntilTheNextFullBuild) {
    const auto file = images / "06-01-2025" / "A_1.jpg";
    testing::writeJpeg(file, 40, 30);
    auto& images_ = makeService();
    images_.buildIndex();
    const auto before = images_.imageInfo(imageId("06-01-2025/A_1.jpg")).value();
    testing::writeJpeg(file, 90, 60);
    setModificationTime(file, testing::utc(2025, 6, 1, 23, 0));
    // The path is known and its record already has sizes, so the update keeps it whole, even with
    // new bytes and a new time. The id stays the same because the path does.
    images_.updateIndex();
    EXPECT_EQ(images_.imageInfo(before.id), before);
    // Only the full build reads the file again and picks up 90 x 60 and the new time.
    images_.buildIndex();
    const auto after = images_.imageInfo(before.id).value();
    EXPECT_EQ(after.width, 90);
    EXPECT_EQ(after.height, 60);
    EXPECT_EQ(after.captureTime, "2025-06-01T23:00:00Z");
}

TEST_F(IndexTest, HiddenFilesAndFoldersAreNeverIndexed) {
    // Three ways to be hidden: the file's own name, a folder at the top, and a folder further
    // down. The .heic file is left out for its extension instead.
    testing::writeJpeg(images / ".A_1.jpg", 8, 8);
    testing::writeJpeg(images / ".kioskedits" / "A_2.jpg", 8, 8);
    testing::writeJpeg(images / "06-01-2025" / ".trash" / "A_3.jpg", 8, 8);
    testing::writeJpeg(images / "06-01-2025" / "A_4.jpg", 8, 8);
    testing::writeBytes(images / "06-01-2025" / "A_5.heic", "x");
    auto& images_ = makeService();
    images_.buildIndex();
    EXPECT_EQ(resultNames(images_.search("a", ImageSearchScope::all, false)), std::vector<std::string>{"A_4.jpg"});
    testing::writeJpeg(images / ".kioskedits" / "A_6.jpg", 8, 8);
    // The update has to apply the same rules as the build, or A_6.jpg would slip in here.
    images_.updateIndex();
    EXPECT_EQ(images_.imageCount(), 1u);
}

TEST_F(IndexTest, AFolderLinkLoopDoesNotHangTheWalk) {
    testing::writeJpeg(images / "06-01-2025" / "A_1.jpg", 8, 8);
    std::filesystem::create_directory_symlink(images, images / "06-01-2025" / "again");
    // A relative link target is resolved from the folder that holds the link, so this one leads
    // back to the images folder, as the absolute link above does. Following either would find
    // A_1.jpg again under a longer path and raise the count.
    std::filesystem::create_directory_symlink("..", images / "06-01-2025" / "up");
    auto& images_ = makeService();
    images_.buildIndex();
    images_.updateIndex();
    EXPECT_EQ(images_.imageCount(), 1u);
}

TEST_F(IndexTest, AFolderWhoseNameRecursBelowItselfKeepsTheRightPath) {
    // The images folder's own path, repeated below it.
    const auto nested = images / images.relative_path();
    testing::writeJpeg(nested / "A_1.jpg", 8, 8);
    makeService().buildIndex();
    const auto found = service->search("a", ImageSearchScope::all, false).results;
    ASSERT_EQ(found.size(), 1u);
    const std::string expected = images.relative_path().string() + "/A_1.jpg";
    // Only the first occurrence of the folder may be stripped. Cutting at the last one would leave
    // just A_1.jpg and give another id.
    EXPECT_EQ(found[0].relativePath, expected);
    EXPECT_EQ(found[0].id, imageId(expected));
}

TEST_F(IndexTest, UnreadableSizesStillIndexTheFile) {
    testing::writeBytes(images / "A_1.jpg", "garbage");
    testing::writeBytes(images / "A_2.png", "");
    // Settled long ago: no copy is still writing them.
    for (const char* name : {"A_1.jpg", "A_2.png"}) {
        setModificationTime(images / name, std::chrono::system_clock::now() - std::chrono::hours(1));
    }
    makeService().buildIndex();
    const auto found = service->search("a", ImageSearchScope::all, false).results;
    ASSERT_EQ(found.size(), 2u);
    for (const auto& image : found) {
        // Zero stands for an unknown size, and the file can still be found by its code.
        EXPECT_EQ(image.width, 0) << image.filename;
        EXPECT_EQ(image.height, 0) << image.filename;
    }
}

TEST_F(IndexTest, ANameThatIsNotUtf8KeepsItsBytes) {
    // The single byte E9 is not valid UTF-8 here. The name, the path and the id must carry it
    // unchanged, and lower-casing the code must not drop or replace it. The file system has to
    // accept such names.
    const std::string name = "Caf\xE9_1.jpg";  // Latin-1 é
    testing::writeJpeg(images / name, 8, 8);
    makeService().buildIndex();
    const auto found = service->search("caf\xE9", ImageSearchScope::all, false).results;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].filename, name);
    EXPECT_EQ(found[0].relativePath, name);
    EXPECT_EQ(found[0].id, imageId(name));
}

TEST_F(IndexTest, AnUpdateLeavesFilesStillBeingCopiedForLater) {
    auto& images_ = makeService();
    images_.buildIndex();
    const auto file = images / "06-01-2025" / "A_1.jpg";
    testing::writeBytes(file, "");  // just created, no bytes yet
    // The file is recent and has no readable size, so the update skips it instead of storing a
    // record with zeros.
    images_.updateIndex();
    EXPECT_EQ(images_.imageCount(), 0u);
    testing::writeJpeg(file, 64, 48);
    // The file is just as recent now but its size can be read, so it is taken at once. Being
    // recent alone does not hold a file back.
    images_.updateIndex();
    const auto record = images_.imageInfo(imageId("06-01-2025/A_1.jpg"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->width, 64);
    EXPECT_EQ(record->height, 48);

    // A damaged file that stopped changing long ago is indexed as it is.
    const auto old = images / "06-01-2025" / "B_1.jpg";
    testing::writeBytes(old, "damaged");
    // An hour is enough to count as settled, and the time must be set before the update looks at
    // the file.
    setModificationTime(old, std::chrono::system_clock::now() - std::chrono::hours(1));
    images_.updateIndex();
    EXPECT_EQ(images_.imageInfo(imageId("06-01-2025/B_1.jpg")).value_or(ImageInfo{}).width, 0);
    // The count confirms that the damaged file has a record of its own beside A_1.jpg.
    EXPECT_EQ(images_.imageCount(), 2u);
}

TEST_F(IndexTest, ABuildLeavesFilesStillBeingCopiedForLater) {
    testing::writeJpeg(images / "06-01-2025" / "A_1.jpg", 8, 8);
    const auto copying = images / "06-01-2025" / "B_1.jpg";
    // Three bytes are too few to hold the picture's size, and the file was written just now, so
    // the build treats it as unfinished.
    testing::writeBytes(copying, std::string("\xFF\xD8\xFF", 3));  // the first bytes of a JPEG
    auto& images_ = makeService();
    images_.buildIndex();
    EXPECT_EQ(images_.imageCount(), 1u);
    // The logged number counts indexed files only, without the one left for later.
    EXPECT_NE(logText().find("IMAGE INDEX built: 1 images in "), std::string::npos) << logText();

    testing::writeJpeg(copying, 64, 48);
    // No second build is needed: the skipped file is unknown to the index, so the update meets it
    // as a new one.
    images_.updateIndex();
    const auto record = images_.imageInfo(imageId("06-01-2025/B_1.jpg"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->width, 64);
}

TEST_F(IndexTest, ARecordWithoutSizesIsReadAgainWhenItsFileChanges) {
    const auto file = images / "06-01-2025" / "A_1.jpg";
    testing::writeBytes(file, "");
    // The old time makes the empty file count as settled, so the build gives it a record with zero
    // sizes.
    setModificationTime(file, std::chrono::system_clock::now() - std::chrono::hours(1));
    auto& images_ = makeService();
    images_.buildIndex();
    const auto id = imageId("06-01-2025/A_1.jpg");
    ASSERT_EQ(images_.imageInfo(id).value_or(ImageInfo{}).fileSize, 0);
    images_.updateIndex();  // nothing changed: the record stays
    EXPECT_EQ(images_.imageInfo(id).value_or(ImageInfo{}).fileSize, 0);

    const std::string bytes = testing::jpegBytes(64, 48);
    testing::writeBytes(file, bytes);
    // The record has no sizes and the file has changed, so this update reads it again. A record
    // that already had sizes would have been kept.
    images_.updateIndex();
    const auto record = images_.imageInfo(id).value_or(ImageInfo{});
    EXPECT_EQ(record.width, 64);
    EXPECT_EQ(record.height, 48);
    EXPECT_EQ(record.fileSize, static_cast<std::int64_t>(bytes.size()));
    // The new record takes the place of the old one in the code's list. Adding it without removing
    // the other would give two results.
    EXPECT_EQ(service->search("a", ImageSearchScope::all, false).results.size(), 1u);
}

TEST_F(IndexTest, AMissingImagesFolderIsLoggedAndKeepsTheOldIndex) {
    std::filesystem::remove_all(images);
    auto& images_ = makeService();
    images_.buildIndex();
    EXPECT_NE(logText().find("] ERROR Images folder not found: " + images.string() + "\n"), std::string::npos) << logText();
    EXPECT_EQ(images_.imageCount(), 0u);
    // There is no folder to watch, so a failed first build must not claim to be watching.
    EXPECT_FALSE(images_.isWatching());
    images_.updateIndex();  // returns quietly

    // Writing the picture brings the images folder back, and the same service can then build
    // normally.
    testing::writeJpeg(images / "A_1.jpg", 8, 8);
    images_.buildIndex();
    EXPECT_EQ(images_.imageCount(), 1u);
    std::filesystem::rename(images, home.path() / "gone");
    // The build must find out that the folder is gone before it gives up the records it holds.
    // Otherwise one failed build would empty the index.
    images_.buildIndex();
    EXPECT_EQ(images_.imageCount(), 1u) << "the old index stays";
}

TEST_F(IndexTest, ABuildWithoutWatchingStartsNoWatcher) {
    testing::writeJpeg(images / "A_1.jpg", 8, 8);
    // The callback changes the configuration while the service is being made, so the setting is in
    // place before the first build.
    auto& images_ = makeService([](ImageServiceConfig& config) { config.watchFolder = false; });
    images_.buildIndex();
    EXPECT_EQ(images_.imageCount(), 1u);
    EXPECT_FALSE(images_.isWatching());
}

TEST_F(IndexTest, ConfigurationComesFromTheSettings) {
    auto settings = AppSettings::open(home.paths());
    const struct {
        const char* key;
        nlohmann::json value;
    } values[] = {
        {"imagesFolderPath", "/Users/Shared/Corvanta/Photos"},
        {"zemaBasePath", (home.path() / "base").string()},
        {"thumbnailMaxWidth", 0},
        {"previewMaxWidth", "800"},
        {"imageDateFolderFormat", "yyyy-MM-dd"},
    };
    // set() returns something that is false on success, hence the negative check. remove() below
    // works the same way.
    for (const auto& v : values) ASSERT_FALSE(settings->set(v.key, v.value));
    auto config = ImageServiceConfig::fromSettings(*settings);
    // The /Users/Shared part of the stored path is replaced by the home folder, and the rest is
    // kept.
    EXPECT_EQ(config.imagesFolder, home.path() / "Corvanta" / "Photos");
    EXPECT_EQ(config.cacheBase, home.path() / "base" / ".cache");
    // A stored width of 0 is not used as it stands but gives 1920. The text "800" below is read as
    // the number 800.
    EXPECT_EQ(config.thumbnailMaxWidth, 1920);
    EXPECT_EQ(config.previewMaxWidth, 800);
    EXPECT_EQ(config.dateFolderFormat, "yyyy-MM-dd");

    ASSERT_FALSE(settings->set("thumbnailMaxWidth", 400));
    ASSERT_FALSE(settings->remove("imageDateFolderFormat"));
    ASSERT_FALSE(settings->remove("zemaBasePath"));
    // The settings are read again into a new configuration. The removed keys now give the default
    // date format and the default base folder, with .cache added as before.
    config = ImageServiceConfig::fromSettings(*settings);
    EXPECT_EQ(config.thumbnailMaxWidth, 400);
    EXPECT_EQ(config.dateFolderFormat, "MM-dd-yyyy");
    EXPECT_EQ(config.cacheBase, home.paths().defaultBaseFolder() / ".cache");
}

}  // namespace
}  // namespace mevo
