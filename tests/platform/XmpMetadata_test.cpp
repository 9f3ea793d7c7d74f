/*
 * Checks image type detection and the reading and writing of XMP text properties on small images
 * made with libvips. A property can be set only after its namespace is registered, so the tests do
 * that first. setText returns an error or nothing, so a false result means success.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include <vips/vips8>

#include "platform/Vips.h"
#include "platform/XmpMetadata.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

void writeImage(const std::filesystem::path& path) {
    // libvips has to be started before its first operation. Adding 100 yields floating point
    // pixels, hence the cast back to bytes, and the file suffix selects the format.
    startVips();
    (vips::VImage::black(16, 8) + 100).cast(VIPS_FORMAT_UCHAR).write_to_file(path.string().c_str());
}

TEST(XmpMetadataTest, ImageTypesByContent) {
    testing::TempHome home;
    struct Case {
        const char* name;
        const char* mime;
    };
    const Case cases[] = {{"a.jpg", "image/jpeg"}, {"a.png", "image/png"}, {"a.tif", "image/tiff"}};
    for (const auto& c : cases) {
        writeImage(home.path() / c.name);
        EXPECT_EQ(xmp::imageMimeType(home.path() / c.name), c.mime) << c.name;
    }
    // The name claims a JPEG but the bytes do not, so the type must come from the content.
    std::ofstream(home.path() / "text.jpg") << "not an image";
    EXPECT_FALSE(xmp::imageMimeType(home.path() / "text.jpg"));
    EXPECT_FALSE(xmp::imageMimeType(home.path() / "missing.jpg"));
}

TEST(XmpMetadataTest, TextPropertyIsSetReplacedAndReadFromSeveralThreads) {
    testing::TempHome home;
    xmp::registerNamespace("http://example.test/ns/xmpmetadata-test/", "xmdtest");
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 4; ++i) {
        // Even numbers become JPEG and odd ones PNG, so both formats are written at the same time.
        files.push_back(home.path() / ("f" + std::to_string(i) + (i % 2 ? ".png" : ".jpg")));
        writeImage(files.back());
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The index is captured by value because the loop changes it. The file list is complete
        // before the first thread starts and is only read from then on.
        threads.emplace_back([&, i] {
            EXPECT_FALSE(xmp::setText(files[i], "Xmp.xmdtest.value", "first"));
            EXPECT_FALSE(xmp::setText(files[i], "Xmp.xmdtest.value", "second " + std::to_string(i)));
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Each file must hold its own thread's second value, which shows that setting replaces and
        // that the threads did not mix.
        EXPECT_EQ(xmp::readText(files[i], "Xmp.xmdtest.value"), "second " + std::to_string(i));
        EXPECT_FALSE(xmp::readText(files[i], "Xmp.xmdtest.other"));
    }
}

TEST(XmpMetadataTest, FormatsExivCannotWriteReportAnError) {
    testing::TempHome home;
    xmp::registerNamespace("http://example.test/ns/xmpmetadata-test/", "xmdtest");
    writeImage(home.path() / "a.bmp");
    // Recognising a format does not mean it can be written: the type is found, yet setting a
    // property fails.
    EXPECT_EQ(xmp::imageMimeType(home.path() / "a.bmp"), "image/x-ms-bmp");
    EXPECT_TRUE(xmp::setText(home.path() / "a.bmp", "Xmp.xmdtest.value", "x"));
    EXPECT_TRUE(xmp::setText(home.path() / "missing.jpg", "Xmp.xmdtest.value", "x"));
}

}  // namespace
}  // namespace mevo
