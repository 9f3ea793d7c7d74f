/*
 * Tests the file-level picture operations, turning a file in place and making a scaled JPEG,
 * without the image service around them. Pictures are made with libvips or the test helpers,
 * written to a temporary home, changed, and loaded again to compare sides, bands, pixels and
 * metadata. A failed turn must leave the file's bytes as they were and no extra file beside it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <vips/vips8>

#include "platform/AtomicFile.h"
#include "platform/ImageTransforms.h"
#include "platform/Vips.h"
#include "services/images/ImageRotation.h"
#include "support/MarkedImages.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo::testing {
namespace {

// Attaches a small XMP block so that its removal can be tested. The image must be a private copy,
// which is why the callers use copy() first. No free function is passed because the static text
// outlives every image, and sizeof minus 1 leaves out the closing null byte.
void setXmp(vips::VImage& image) {
    static const char xmp[] = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    image.set("xmp-data", nullptr, const_cast<char*>(xmp), sizeof xmp - 1);
}

TEST(ImageRotationTest, TurnsTheTopLeftCornerTheRightWay) {
    TempHome home;
    struct Case {
        int degrees;
        int width, height;
        int cornerX, cornerY;
    };
    // For a 60 x 40 picture the corner (0, 0) goes to (39, 0), (0, 59) or (59, 39). The points
    // tested lie one pixel further in on both axes.
    for (const Case c : {Case{90, 40, 60, 38, 1}, Case{-90, 40, 60, 1, 58}, Case{180, 60, 40, 58, 38}}) {
        // Adding 200 keeps the minus sign out of the name: -90 gives T110.jpg.
        const auto file = home.path() / ("T" + std::to_string(c.degrees + 200) + ".jpg");
        writeMarkedJpeg(file, 60, 40);
        ASSERT_TRUE(rotateImageFile(file, c.degrees)) << c.degrees;
        const auto turned = loadImage(file);
        EXPECT_EQ(turned.width(), c.width) << c.degrees;
        EXPECT_EQ(turned.height(), c.height) << c.degrees;
        EXPECT_GT(turned.getpoint(c.cornerX, c.cornerY)[0], 200) << c.degrees;
        // The centre must stay dark, so an all-white picture would not pass.
        EXPECT_LT(turned.getpoint(c.width / 2, c.height / 2)[0], 120) << c.degrees;
    }
}

TEST(ImageRotationTest, KeepsTheFormatRulesAndDropsMetadata) {
    TempHome home;
    startVips();
    // Adding a number turns the pixels into floats, hence the cast back to bytes. Marking the four
    // bands as sRGB makes the fourth one alpha.
    auto rgba = (vips::VImage::black(60, 40, vips::VImage::option()->set("bands", 4)) + 100)
                    .cast(VIPS_FORMAT_UCHAR)
                    .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    rgba.write_to_file((home.path() / "A.PNG").c_str());
    writeTiff(home.path() / "B.tif", 60, 40);
    auto grey = vips::VImage::black(60, 40).cast(VIPS_FORMAT_UCHAR).copy();
    setXmp(grey);
    grey.write_to_file((home.path() / "C.jpg").c_str());
    // Without this check the later test for missing XMP could pass on a file that never had any.
    ASSERT_NE(loadImage(home.path() / "C.jpg").get_typeof("xmp-data"), 0u);  // the fixture carries XMP
    ::chmod((home.path() / "C.jpg").c_str(), 0640);

    for (const char* name : {"A.PNG", "B.tif", "C.jpg"}) EXPECT_TRUE(rotateImageFile(home.path() / name, 90)) << name;
    // Bytes 1 to 3 of the PNG signature spell PNG, so the format was kept despite the upper-case
    // extension.
    EXPECT_EQ(readFile(home.path() / "A.PNG").value().substr(1, 3), "PNG");
    EXPECT_EQ(loadImage(home.path() / "A.PNG").bands(), 4);  // alpha kept
    // The turned TIFF now holds JPEG data under its old .tif name.
    EXPECT_EQ(readFile(home.path() / "B.tif").value().substr(0, 2), "\xff\xd8");
    const auto jpeg = loadImage(home.path() / "C.jpg");
    EXPECT_EQ(jpeg.bands(), 3);  // grey becomes RGB
    EXPECT_EQ(jpeg.get_typeof("xmp-data"), 0u);
    EXPECT_EQ(jpeg.get_typeof("exif-data"), 0u);
    // Mode 0640 has to survive the turn. A newly created file would otherwise get default
    // permissions.
    EXPECT_EQ(std::filesystem::status(home.path() / "C.jpg").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST(ImageRotationTest, AFailureLeavesTheOriginalAsItWas) {
    TempHome home;
    auto bomb = pngBytes(8, 8);  // the header claims 100,000 x 100,000 pixels
    // 0x000186a0 is 100,000, highest byte first as PNG stores it. The width sits at offset 16 and
    // the height at 20, after the 8-byte signature and the chunk's length and type.
    const unsigned char side[] = {0x00, 0x01, 0x86, 0xa0};
    bomb.replace(16, 4, reinterpret_cast<const char*>(side), 4);
    bomb.replace(20, 4, reinterpret_cast<const char*>(side), 4);
    const std::pair<const char*, std::string> cases[] = {
        {"bad.jpg", std::string("\xff\xd8\xff\xe0 not a picture")},
        {"cut.jpg", jpegBytes(64, 64).substr(0, 300)},
        {"bomb.png", bomb},
    };
    for (const auto& [name, bytes] : cases) {
        writeBytes(home.path() / name, bytes);
        EXPECT_FALSE(rotateImageFile(home.path() / name, 90)) << name;
        // Compared byte for byte, so even a partial write would show.
        EXPECT_EQ(readFile(home.path() / name), bytes) << name;
    }
    writeJpeg(home.path() / "ok.jpg", 8, 8);
    EXPECT_FALSE(rotateImageFile(home.path() / "ok.jpg", 270));
    EXPECT_FALSE(rotateImageFile(home.path() / "missing.jpg", 90));
    std::vector<std::string> names;
    // Lists every regular file in the folder, so a leftover under any name would show.
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bad.jpg", "bomb.png", "cut.jpg", "ok.jpg"}));  // no temp file left
}

TEST(ImageTransformsTest, ScaledJpegHasTheAskedSizeAndNoMetadata) {
    TempHome home;
    startVips();
    auto source = (vips::VImage::black(600, 400, vips::VImage::option()->set("bands", 3)) + 90).cast(VIPS_FORMAT_UCHAR).copy();
    setXmp(source);
    source.write_to_file((home.path() / "s.jpg").c_str());
    // An even scale to 400 wide would be 266.67 high. The height is passed already truncated and
    // must be taken as given.
    const auto result = scaledJpeg(home.path() / "s.jpg", 400, 266, 82);
    ASSERT_TRUE(result.bytes.has_value());
    const auto out = vips::VImage::new_from_buffer(result.bytes->data(), result.bytes->size(), "");
    EXPECT_EQ(out.width(), 400);
    EXPECT_EQ(out.height(), 266);  // not 267: the size is forced
    EXPECT_EQ(out.get_typeof("xmp-data"), 0u);
    EXPECT_EQ(out.get_typeof("exif-data"), 0u);
    // A missing source gives a result without bytes, not an exception.
    EXPECT_FALSE(scaledJpeg(home.path() / "missing.jpg", 10, 10, 82).bytes.has_value());
}

}  // namespace
}  // namespace mevo::testing
