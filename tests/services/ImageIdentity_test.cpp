/*
 * Pins how a file gets its id, kind, code and relative path, and how the folder walk hands these
 * on. The id is computed from the relative path, so stripping the images folder wrongly would
 * change ids. The walk tests build a small tree with hidden entries and links and compare what the
 * callback saw with a fixed map. The last test adds up file sizes under rules of its own for
 * hidden entries and folders.
 */
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

#include "services/images/ImageFolderWalk.h"
#include "services/images/ImageIdentity.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

TEST(ImageIdentityTest, IdIsTheHexOfTheFirstSixDigestBytes) {
    // Six bytes make twelve hex digits. The SHA-256 digest of abc starts with exactly these.
    EXPECT_EQ(imageId("abc"), "ba7816bf8f01");
    EXPECT_EQ(imageId("06-01-2025/A_1.jpg").size(), 12u);
    EXPECT_NE(imageId("06-01-2025/A_1.jpg"), imageId("06-02-2025/A_1.jpg"));
    // Bytes as they stand: no normalisation (precomposed and decomposed ü differ).
    EXPECT_NE(imageId("M\xC3\xBC_1.jpg"), imageId("Mu\xCC\x88_1.jpg"));
}

TEST(ImageIdentityTest, KindsAndCodesFromTheFileName) {
    // The code is the text before the underscore or, without one, the name without its extension.
    // It is found even when the kind is unknown, as for shot.heic. Extensions match in any case,
    // and a bare jpg has no extension at all.
    const struct {
        const char* name;
        std::optional<ImageFileKind> kind;
        const char* code;
    } cases[] = {
        {"ABC123_0001.JPG", ImageFileKind::image, "ABC123"},
        {"abc123_7.png", ImageFileKind::image, "abc123"},
        {"a.b_2.jpeg", ImageFileKind::image, "a.b"},
        {"holiday.png", ImageFileKind::image, "holiday"},
        {"_0001.jpg", ImageFileKind::image, ""},
        {"scan_1.TIF", ImageFileKind::image, "scan"},
        {"scan_2.tiff", ImageFileKind::image, "scan"},
        {"old_1.bmp", ImageFileKind::image, "old"},
        {"clip_1.MOV", ImageFileKind::video, "clip"},
        {"clip_2.mp4", ImageFileKind::video, "clip"},
        {"clip.M4V", ImageFileKind::video, "clip"},
        {"shot.heic", std::nullopt, "shot"},
        {"notes.txt", std::nullopt, "notes"},
        {"jpg", std::nullopt, "jpg"},
        {"A_1.jpg.part", std::nullopt, "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(imageFileKind(c.name), c.kind) << c.name;
        EXPECT_EQ(photoCodeOfName(c.name), c.code) << c.name;
        // Only the last path component may count, so the folder in front must not change the code.
        EXPECT_EQ(photoCode(std::filesystem::path("/some/folder") / c.name), c.code) << c.name;
    }
}

TEST(ImageIdentityTest, CodesAreMatchedLowerCased) {
    EXPECT_EQ(lowerCode("ABC123"), "abc123");
    // Lower-casing has to reach beyond ASCII, or umlauts in a code would match in one case only.
    EXPECT_EQ(lowerCode("ÄRGER"), "ärger");
    EXPECT_EQ(lowerCode(""), "");
}

// The folder is compared by whole components. A plain text prefix would also accept imagesX, and
// the folder itself has no path below itself to return.
TEST(ImageIdentityTest, RelativePathStripsOnlyTheLeadingFolder) {
    const std::filesystem::path folder = "/srv/photos/images";
    const struct {
        const char* file;
        std::optional<std::string> relative;
    } cases[] = {
        {"/srv/photos/images/06-01-2025/A_1.jpg", "06-01-2025/A_1.jpg"},
        {"/srv/photos/images/B_1.mp4", "B_1.mp4"},
        // The folder's own path recurs below it; those components stay.
        {"/srv/photos/images/srv/photos/images/A_1.jpg", "srv/photos/images/A_1.jpg"},
        {"/srv/photos/images/images/images/A_1.jpg", "images/images/A_1.jpg"},
        {"/srv/photos/imagesX/A_1.jpg", std::nullopt},
        {"/srv/photos/images", std::nullopt},
        {"/elsewhere/A_1.jpg", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(relativeImagePath(folder, c.file), c.relative) << c.file;
    // A trailing slash gives a std::filesystem::path an empty last component, which must not spoil
    // the match.
    EXPECT_EQ(relativeImagePath("/srv/photos/images/", "/srv/photos/images/A_1.jpg"), "A_1.jpg");
}

TEST(ImageFolderWalkTest, VisitsImagesAndVideosWithTheirRelativePaths) {
    testing::TempHome home;
    const auto root = home.path() / "images";
    // The folder's name recurs below itself.
    const auto nested = root / "images" / "images";
    // Four of these seven files should be visited. notes.txt has no known extension, .A_1.jpg is
    // hidden, and D_1.jpg lies in a hidden folder.
    for (const auto& file : {root / "06-01-2025" / "A_1.jpg", root / "B_1.mp4", nested / "C_1.png", root / "notes.txt",
                             root / ".A_1.jpg", root / ".kioskedits" / "D_1.jpg", root / "06-01-2025" / "x" / "E_1.JPG"}) {
        testing::writeBytes(file, "x");
    }
    std::filesystem::create_directory_symlink(root, root / "06-01-2025" / "loop");   // a link loop
    std::filesystem::create_symlink(root / "B_1.mp4", root / "linked_1.mp4");         // a link to a file counts
    std::filesystem::create_symlink(root / "missing.jpg", root / "dangling_1.jpg");   // a broken link does not
    std::filesystem::create_directory_symlink(root / "06-01-2025", root / "dir_1.jpg");  // nor a link to a folder

    // Keyed by relative path, so a walk that followed the loop would add keys such as
    // 06-01-2025/loop/B_1.mp4 and fail the comparison.
    std::map<std::string, ImageFileKind> seen;
    ASSERT_TRUE(walkImageFolder(root, [&](const ImageFolderEntry& entry) {
        // Joining the root and the relative path must give the location again, also for the nested
        // folders that repeat the root's name.
        EXPECT_EQ(entry.location, root / entry.relativePath);
        EXPECT_EQ(entry.fileName, entry.location.filename().string());
        seen.emplace(entry.relativePath, entry.kind);
    }));
    const std::map<std::string, ImageFileKind> expected{
        {"06-01-2025/A_1.jpg", ImageFileKind::image},
        {"06-01-2025/x/E_1.JPG", ImageFileKind::image},
        {"B_1.mp4", ImageFileKind::video},
        {"images/images/C_1.png", ImageFileKind::image},
        {"linked_1.mp4", ImageFileKind::video},
    };
    EXPECT_EQ(seen, expected);
    // A missing folder is told by the return value and not by an exception.
    EXPECT_FALSE(walkImageFolder(home.path() / "missing", [](const ImageFolderEntry&) {}));
}

TEST(ImageFolderWalkTest, DirectorySizeAddsEverythingButHiddenEntries) {
    testing::TempHome home;
    const auto cache = home.path() / ".cache";
    testing::writeBytes(cache / "thumbnails" / "a.jpg", std::string(1000, 'a'));
    testing::writeBytes(cache / "thumbnails" / "b.jpg", std::string(24, 'b'));
    testing::writeBytes(cache / "thumbnails" / ".partial", std::string(5000, 'c'));
    // The size of a folder entry depends on the file system, so it is measured here, after the
    // files are written, and not assumed.
    struct stat folder {};
    ASSERT_EQ(::lstat((cache / "thumbnails").c_str(), &folder), 0);
    // 1000 + 24 = 1024 bytes of files plus the thumbnails folder. The 5000 hidden bytes stay out,
    // though the starting folder .cache has a hidden name itself.
    EXPECT_EQ(directorySize(cache), 1024 + static_cast<std::int64_t>(folder.st_size));  // the folder counts too
    // The starting folder's own size is not part of the sum, only what lies below it.
    EXPECT_EQ(directorySize(cache / "thumbnails"), 1024);
    EXPECT_EQ(directorySize(home.path() / "missing"), 0);
}

}  // namespace
}  // namespace mevo
