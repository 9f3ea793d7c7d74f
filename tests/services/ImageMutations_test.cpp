/*
 * Tests the two operations that change image files: turning them by id and renaming them to
 * another code. Each test writes its files and then calls built(), which makes them look old and
 * builds the index; files changed too recently by the service's clock are skipped as in use. The
 * replies carry success, the number changed, the number skipped and a message. The tests compare
 * them with the files on disk, the index and the log.
 */
#include <vips/vips8>

#include "services/images/ImageIdentity.h"
#include "services/ImageServiceFixture.h"
#include "support/MarkedImages.h"

namespace mevo::testing {
namespace {

using namespace std::chrono_literals;

class ImageMutationTest : public ImageServiceTest {
protected:
    // Files are an hour old by the service's clock: well out of the in-use window.
    void age(const std::filesystem::path& file, std::chrono::seconds by = 3600s) {
        // Counted back from the service's clock and not from the real time, because the in-use
        // check compares against that clock.
        setModificationTime(file, clock->now() - by);
    }
    // Call this after writing the files and before names(). It ages every file below the images
    // folder, makes the service and builds the index once, so a test that needs a recent file must
    // set its time afterwards.
    ImageService& built() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(images)) {
            if (entry.is_regular_file()) age(entry.path());
        }
        auto& service = makeService();
        service.buildIndex();
        return service;
    }
    std::vector<std::string> names(std::string_view code) {
        return resultNames(service->search(code, ImageSearchScope::all, false));
    }
};

TEST_F(ImageMutationTest, QuarterTurnClockwiseMovesTheTopLeftCornerToTheTopRight) {
    writeMarkedJpeg(images / "ABC_1.jpg", 600, 400);
    auto& service = built();
    const std::string id = imageId("ABC_1.jpg");
    // Called only to fill the cache. The assertion below makes sure there is an entry, so its
    // absence after the turn means something.
    service.derivativeImage(id, "thumb_400", 400);
    ASSERT_TRUE(service.cachedETag(id, "thumb_400").has_value());

    const auto reply = service.rotate({id}, 90);
    EXPECT_EQ(reply, (ImageMutationResponse{true, 1, 0, std::nullopt}));
    const auto turned = loadImage(images / "ABC_1.jpg");
    EXPECT_EQ(turned.width(), 400);
    EXPECT_EQ(turned.height(), 600);
    // The corner pixel at (0, 0) moves to (399, 0). One pixel further in is tested, with wide
    // limits, since JPEG does not keep exact values.
    EXPECT_GT(turned.getpoint(398, 1)[0], 200);  // the white corner
    EXPECT_LT(turned.getpoint(1, 1)[0], 120);
    // No update or build is called here: the turn itself has to refresh the record's sides and
    // file size.
    const auto record = service.imageInfo(id).value();
    EXPECT_EQ(record.width, 400);
    EXPECT_EQ(record.height, 600);
    EXPECT_EQ(record.fileSize, static_cast<std::int64_t>(std::filesystem::file_size(images / "ABC_1.jpg")));
    EXPECT_NE(logText().find("IMAGES rotate 90°: 1 ok, 0 skipped"), std::string::npos);
    EXPECT_EQ(service.cachedETag(id, "thumb_400"), std::nullopt);
    // The fresh derivative shows the turned picture, not a remembered decode of the old one.
    std::string thumbnail = service.derivativeImage(id, "thumb_400", 400);
    // The buffer is not copied by libvips, so the thumbnail string must outlive the image.
    const auto thumb = vips::VImage::new_from_buffer(thumbnail.data(), thumbnail.size(), "");
    // The turned picture is 400 x 600, so a limit of 400 gives 400 x 400 / 600 = 266.67, cut to
    // 266.
    EXPECT_EQ(thumb.width(), 266);
    EXPECT_EQ(thumb.height(), 400);
}

TEST_F(ImageMutationTest, RefusedAnglesTouchNothing) {
    writeJpeg(images / "ABC_1.jpg", 60, 40);
    auto& service = built();
    const auto before = readFile(images / "ABC_1.jpg");
    // 270 is refused although it would be the same turn as -90. The whole request stops before any
    // file is looked at, so the skipped count stays 0 and nothing is logged.
    for (const int degrees : {270, -180, 0, 45}) {
        EXPECT_EQ(service.rotate({imageId("ABC_1.jpg")}, degrees), (ImageMutationResponse{false, 0, 0, "Unsupported angle"}));
    }
    EXPECT_EQ(readFile(images / "ABC_1.jpg"), before);
    EXPECT_EQ(logText().find("IMAGES rotate"), std::string::npos);
}

TEST_F(ImageMutationTest, SkipsRepeatedRecentUnknownAndUndecodableFiles) {
    writeJpeg(images / "ABC_1.jpg", 60, 40);
    writeJpeg(images / "NEW_1.jpg", 60, 40);
    writeBytes(images / "BAD_1.jpg", "\xff\xd8\xff\xe0 not a picture");
    auto& service = built();
    // Has to come after built(), which makes every file an hour old. Two seconds puts this one
    // back inside the in-use window.
    age(images / "NEW_1.jpg", 2s);
    const auto badBefore = readFile(images / "BAD_1.jpg");
    const auto newBefore = readFile(images / "NEW_1.jpg");
    // The clock is a year behind the real one: the freshly turned file counts as in use.
    const std::string id = imageId("ABC_1.jpg");
    // The first turn rewrites the file with the real time, which lies ahead of the service's
    // clock, so the repeated id is skipped. One success is enough for the reply to be true.
    EXPECT_EQ(service.rotate({id, id}, 180), (ImageMutationResponse{true, 1, 1, "1 file(s) skipped"}));
    // One file is in use, one cannot be decoded and one id is unknown. All three count as skipped,
    // and with nothing turned the reply is false.
    EXPECT_EQ(service.rotate({imageId("NEW_1.jpg"), imageId("BAD_1.jpg"), "0123456789ab"}, 90),
              (ImageMutationResponse{false, 0, 3, "3 file(s) skipped"}));
    EXPECT_EQ(readFile(images / "BAD_1.jpg"), badBefore);
    EXPECT_EQ(readFile(images / "NEW_1.jpg"), newBefore);
    EXPECT_NE(logText().find("IMAGES rotate 90°: 0 ok, 3 skipped"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(images)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "temp file left: " << entry.path();
    }
}

TEST_F(ImageMutationTest, ReassignRenamesToTheTrimmedCode) {
    writeJpeg(images / "06-01-2025" / "ABC_0001.jpg", 60, 40);
    writeJpeg(images / "06-01-2025" / "ABC_0002.jpg", 60, 40);
    auto& service = built();
    // Takes file paths, where rotate() takes ids. Only the code in front changes, while the number
    // and the extension stay.
    const auto reply = service.reassign({images / "06-01-2025" / "ABC_0001.jpg", images / "06-01-2025" / "ABC_0002.jpg"},
                                        " XYZ");
    EXPECT_EQ(reply, (ImageMutationResponse{true, 2, 0, std::nullopt}));
    // The search finds the new names without an explicit update, so a successful rename refreshes
    // the index itself.
    auto found = names("xyz");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"XYZ_0001.jpg", "XYZ_0002.jpg"}));
    EXPECT_TRUE(names("abc").empty());
    EXPECT_NE(logText().find("IMAGES code surgery: 2 renamed, 0 skipped → XYZ"), std::string::npos);
}

TEST_F(ImageMutationTest, NewNamesNeverReplaceAFile) {
    writeJpeg(images / "ABC.jpg", 60, 40);
    writeJpeg(images / "XYZ_7.jpg", 60, 40);
    writeJpeg(images / "ABC_7.jpg", 60, 40);
    writeJpeg(images / "Q_1.JPG", 60, 40);
    auto& service = built();
    const auto takenBefore = readFile(images / "XYZ_7.jpg");
    // ABC.jpg has no number and becomes XYZ.jpg. XYZ_7.jpg is taken, so ABC_7.jpg gets the suffix
    // _r1. Q_1.JPG keeps its upper-case extension.
    EXPECT_EQ(service.reassign({images / "ABC.jpg", images / "ABC_7.jpg", images / "Q_1.JPG"}, "XYZ").renamed, 3);
    EXPECT_TRUE(std::filesystem::exists(images / "XYZ.jpg"));
    EXPECT_TRUE(std::filesystem::exists(images / "XYZ_7_r1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(images / "XYZ_1.JPG"));
    EXPECT_EQ(readFile(images / "XYZ_7.jpg"), takenBefore);
    // The code it already has: its own name is taken.
    age(images / "XYZ.jpg");
    EXPECT_EQ(service.reassign({images / "XYZ.jpg"}, "XYZ").renamed, 1);
    EXPECT_TRUE(std::filesystem::exists(images / "XYZ_r1.jpg"));
}

TEST_F(ImageMutationTest, UnusableCodesAreRefused) {
    writeJpeg(images / "ABC_1.jpg", 60, 40);
    auto& service = built();
    // An underscore would end the code early, a slash would point into another folder, a leading
    // dot would hide the file from the index, and blanks trim to nothing. The length of 3 keeps
    // the null byte inside the string.
    for (const auto& code : {std::string("X_Y"), std::string("a/b"), std::string("   "), std::string(".x"),
                                   std::string(""), std::string("X\0Y", 3), std::string("A\tB")}) {
        EXPECT_EQ(service.reassign({images / "ABC_1.jpg"}, code), (ImageMutationResponse{false, 0, 0, "Invalid code"}))
            << code;
    }
    EXPECT_TRUE(std::filesystem::exists(images / "ABC_1.jpg"));
    EXPECT_EQ(logText().find("code surgery"), std::string::npos);
}

TEST_F(ImageMutationTest, AFailedMoveIsLoggedAndDoesNotRebuild) {
    writeJpeg(images / "ABC_1.jpg", 60, 40);
    auto& service = built();
    // Acceptable as a code, but longer than the 255 bytes that common file systems allow for a
    // name, so the move itself fails.
    const std::string longCode(260, 'L');
    // Counts finished full builds by their log lines, the visible trace of a rebuild.
    const auto builds = [&] {
        const auto log = logText();
        std::size_t count = 0;
        for (auto at = log.find("IMAGE INDEX built"); at != std::string::npos; at = log.find("IMAGE INDEX built", at + 1)) {
            ++count;
        }
        return count;
    };
    // Taken after built(), which has already logged one build.
    const auto buildsBefore = builds();
    EXPECT_EQ(service.reassign({images / "ABC_1.jpg"}, longCode),
              (ImageMutationResponse{false, 0, 1, "1 file(s) skipped (in use or rename failed)"}));
    EXPECT_NE(logText().find("ERROR IMAGES rename failed ABC_1.jpg: "), std::string::npos);
    EXPECT_EQ(builds(), buildsBefore);
    EXPECT_TRUE(std::filesystem::exists(images / "ABC_1.jpg"));
}

TEST_F(ImageMutationTest, RenameCodeStaysInsideTheNamedDay) {
    writeJpeg(images / "06-01-2025" / "ABC_1.jpg", 60, 40);
    writeJpeg(images / "05-31-2025" / "ABC_2.jpg", 60, 40);
    writeJpeg(images / "ABC_3.jpg", 60, 40);
    auto& service = built();
    // The code matches in any case, but only files in the named day's folder are renamed.
    // ABC_3.jpg lies directly in the images folder, belongs to no day and is left alone by both
    // calls.
    EXPECT_EQ(service.renameCode("abc", "NEW", "05-31-2025"), (ImageMutationResponse{true, 1, 0, std::nullopt}));
    EXPECT_TRUE(std::filesystem::exists(images / "05-31-2025" / "NEW_2.jpg"));
    EXPECT_TRUE(std::filesystem::exists(images / "06-01-2025" / "ABC_1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(images / "ABC_3.jpg"));
    // Without a day, the service's clock decides which folder is meant.
    EXPECT_EQ(service.renameCode("ABC", "TODAY", std::nullopt).renamed, 1);  // today is 06-01-2025
    EXPECT_TRUE(std::filesystem::exists(images / "06-01-2025" / "TODAY_1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(images / "ABC_3.jpg"));
    // Finding no file is no success, but it carries no message either. Unlike a refused code, it
    // still leaves a log line.
    EXPECT_EQ(service.renameCode("missing", "X", "today"), (ImageMutationResponse{false, 0, 0, std::nullopt}));
    EXPECT_NE(logText().find("IMAGES code surgery: 0 renamed, 0 skipped → X"), std::string::npos);
}

}  // namespace
}  // namespace mevo::testing
