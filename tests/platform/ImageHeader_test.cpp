/*
 * Writes small images of several formats and checks the pixel size read from their headers.
 * Damaged, missing and special files must give no size instead of an error or a wait. PNG bytes
 * are also checked in memory, with single fields overwritten at fixed offsets. The BMP is built
 * here byte by byte; the other images come from shared helpers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/ImageHeader.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

// A 24-bit BMP with a BITMAPINFOHEADER; rows padded to four bytes.
std::string bmpBytes(int width, int height) {
    // Rounds up to a multiple of four: a width of 7 needs 21 bytes and takes 24.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowSize * height;
    std::string out;
    // Appends the low byte first, as BMP requires. For 7 by 5 pixels the file size is 54 + 120 =
    // 174, written as AE 00 00 00.
    auto le = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out += "BM";
    le(54 + pixelBytes, 4);
    le(0, 4);
    // Offset of the pixels: 14 bytes of file header and 40 of info header come before them.
    le(54, 4);
    le(40, 4);
    le(width, 4);
    le(height, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(pixelBytes, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    out += std::string(pixelBytes, '\x40');
    return out;
}

TEST(ImageHeaderTest, ReadsEachFormatFromItsHeader) {
    testing::TempHome home;
    const auto folder = home.path();
    testing::writeJpeg(folder / "a.jpg", 31, 17);
    testing::writePng(folder / "b.png", 12, 40);
    testing::writeTiff(folder / "c.tif", 9, 8);
    testing::writeBytes(folder / "d.bmp", bmpBytes(7, 5));
    // The content decides, not the name.
    testing::writeBytes(folder / "e.jpg", testing::pngBytes(21, 22));

    const struct {
        const char* name;
        PixelSize size;
    } cases[] = {{"a.jpg", {31, 17}}, {"b.png", {12, 40}}, {"c.tif", {9, 8}}, {"d.bmp", {7, 5}}, {"e.jpg", {21, 22}}};
    for (const auto& c : cases) {
        EXPECT_EQ(readPixelSize(folder / c.name), c.size) << c.name;
    }
}

TEST(ImageHeaderTest, AJpegWhoseFrameLiesBeyondTheFirstBlockIsStillRead) {
    testing::TempHome home;
    std::string bytes = testing::jpegBytes(64, 48);
    // Two 60 KB APP2 segments right after SOI push the frame far past the first read.
    std::string app(60'000, 'x');
    // The length of a JPEG segment counts its own two bytes but not the marker: 60,000 + 2 is EA62
    // in hex, sent high byte first.
    const std::string header{'\xFF', '\xE2', static_cast<char>((app.size() + 2) >> 8), static_cast<char>((app.size() + 2) & 0xFF)};
    // Offset 2 is just after the SOI marker. Each segment takes 60,004 bytes, so the frame moves
    // back by 120,008.
    bytes.insert(2, header + app + header + app);
    testing::writeBytes(home.path() / "big.jpg", bytes);
    EXPECT_EQ(readPixelSize(home.path() / "big.jpg"), (PixelSize{64, 48}));
}

TEST(ImageHeaderTest, UnreadableFilesHaveNoSize) {
    testing::TempHome home;
    const auto folder = home.path();
    const std::string png = testing::pngBytes(10, 10);
    testing::writeBytes(folder / "empty.jpg", "");
    testing::writeBytes(folder / "text.png", "not an image at all");
    // The width ends at byte 20 and the height follows, so this file stops between the two.
    testing::writeBytes(folder / "short.png", png.substr(0, 20));
    testing::writeBytes(folder / "cut.jpg", testing::jpegBytes(10, 10).substr(0, 30));
    // The header points to a directory at offset 8, which is exactly where the file ends. The
    // length is passed because the text contains NUL bytes.
    testing::writeBytes(folder / "cut.tif", std::string("II*\0\x08\0\0\0", 8));
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);  // must not block

    for (const char* name : {"empty.jpg", "text.png", "short.png", "cut.jpg", "cut.tif", "pipe.jpg", "missing.jpg"}) {
        EXPECT_FALSE(readPixelSize(folder / name)) << name;
    }
    // A folder can be opened on Linux but not read as a file, so it has no size either.
    EXPECT_FALSE(readPixelSize(folder));
}

TEST(ImageHeaderTest, PngSizeNeedsAFirstIhdrChunkOfThirteenBytes) {
    const std::string good = testing::pngBytes(300, 200);
    EXPECT_EQ(pngPixelSize(good), (PixelSize{300, 200}));
    std::string wrongChunk = good;
    // After the 8-byte signature and a 4-byte length, the chunk type stands at 12 and the width at
    // 16.
    wrongChunk.replace(12, 4, "IDAT");
    EXPECT_FALSE(pngPixelSize(wrongChunk));
    std::string zeroWidth = good;
    zeroWidth.replace(16, 4, std::string(4, '\0'));
    EXPECT_FALSE(pngPixelSize(zeroWidth));
    std::string huge = good;
    // As an unsigned number this width is 4,294,967,295, above the PNG limit of 2,147,483,647.
    huge.replace(16, 4, "\xFF\xFF\xFF\xFF");
    EXPECT_FALSE(pngPixelSize(huge));
}

}  // namespace
}  // namespace mevo
