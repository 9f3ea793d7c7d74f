/*
 * Checks the scaled copies ImageService makes of images: their size, cache files and errors, and
 * the composites it saves. A test writes its sources, gets an indexed service, and asks for an
 * image by id, label and longest side. derivativeImage() reuses the cache file unless the source
 * is newer, and otherwise makes and logs a new one; cachedETag() gives a tag while a fresh cache
 * file exists. Results are decoded again with libvips to measure them.
 */
#include <vips/vips8>

#include "platform/Vips.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageServiceError.h"
#include "services/ImageServiceFixture.h"

namespace mevo::testing {
namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    bool hasExif = false;
    bool hasXmp = false;
};

// startVips() has to come before the first libvips call. libvips reads the caller's buffer without
// copying it, so bytes must outlive image. get_typeof() gives 0 for an absent field.
Decoded decode(const std::string& bytes) {
    startVips();
    const auto image = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "");
    return {image.width(), image.height(), image.get_typeof("exif-data") != 0, image.get_typeof("xmp-data") != 0};
}

// A camera-like source: a JPEG that carries XMP.
void writeJpegWithXmp(const std::filesystem::path& path, int width, int height) {
    startVips();
    // Adding a constant turns the pixels into floats, so they are cast back to 8 bits for JPEG.
    auto image = (vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3)) + 90).cast(VIPS_FORMAT_UCHAR);
    // libvips images can be shared, so metadata is set on a copy of its own.
    image = image.copy();
    static const char xmp[] =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:format=\"image/jpeg\"/></rdf:RDF></x:xmpmeta>";
    // No free function is passed and libvips keeps the pointer, so the text has to be static. The
    // size leaves out the closing zero.
    image.set("xmp-data", nullptr, const_cast<char*>(xmp), sizeof xmp - 1);
    std::filesystem::create_directories(path.parent_path());
    image.write_to_file(path.c_str());
}

class ImageThumbnailTest : public ImageServiceTest {
protected:
    // Call it after writing the sources, since the index holds what it finds at that moment. The
    // local images hides the fixture's folder path.
    ImageService& built() {
        auto& images = makeService();
        images.buildIndex();
        return images;
    }
    // Spelled out instead of asking cacheFileURL(), so that a change of the cache layout makes the
    // tests fail.
    std::filesystem::path thumbnailFile(const std::string& id) {
        return home.path() / "base" / ".cache" / "thumbnails" / (id + "_thumb_400.jpg");
    }
};

// The longer side becomes 400 and the other is rounded down: 4000 x 400 / 6000 = 266.67 gives 266,
// for landscape and portrait alike. SMALL_1 is within the limit and is not enlarged. LAND_1 starts
// out with XMP, so finding none afterwards means it was removed.
TEST_F(ImageThumbnailTest, ScalesByTheLongerSideWithoutMetadata) {
    writeJpegWithXmp(images / "LAND_1.jpg", 6000, 4000);
    writeJpeg(images / "PORT_1.jpg", 4000, 6000);
    writeJpeg(images / "SMALL_1.jpg", 300, 200);
    auto& service = built();
    struct Case {
        const char* file;
        int width, height;
    };
    for (const Case c : {Case{"LAND_1.jpg", 400, 266}, Case{"PORT_1.jpg", 266, 400}, Case{"SMALL_1.jpg", 300, 200}}) {
        const auto out = decode(service.derivativeImage(imageId(c.file), "thumb_400", 400));
        EXPECT_EQ(out.width, c.width) << c.file;
        EXPECT_EQ(out.height, c.height) << c.file;
        EXPECT_FALSE(out.hasExif) << c.file;
        EXPECT_FALSE(out.hasXmp) << c.file;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(thumbnailFile(imageId("LAND_1.jpg"))));
}

TEST_F(ImageThumbnailTest, CachesUntilTheSourceChanges) {
    writeJpeg(images / "ABC_1.jpg", 600, 400);
    auto& service = built();
    const std::string id = imageId("ABC_1.jpg");
    const std::string miss = "CACHE MISS thumb_400 for " + id + ", generating";
    const std::string hit = "CACHE HIT thumb_400 for " + id;

    EXPECT_EQ(service.cachedETag(id, "thumb_400"), std::nullopt);
    const auto first = service.derivativeImage(id, "thumb_400", 400);
    EXPECT_EQ(service.cachedETag(id, "thumb_400"), "\"" + id + "_thumb_400\"");
    const auto second = service.derivativeImage(id, "thumb_400", 400);
    EXPECT_EQ(first, second);
    auto log = logText();
    ASSERT_NE(log.find(miss), std::string::npos) << log;
    // Searching from the miss onward proves the order: first generated, then read from the cache.
    EXPECT_NE(log.find(hit, log.find(miss)), std::string::npos) << log;

    // A source one nanosecond newer than its cache file makes it stale.
    const auto cacheTime = std::filesystem::last_write_time(thumbnailFile(id));
    std::filesystem::last_write_time(images / "ABC_1.jpg", cacheTime + std::chrono::nanoseconds(1));
    EXPECT_EQ(service.cachedETag(id, "thumb_400"), std::nullopt);
    service.derivativeImage(id, "thumb_400", 400);
    log = logText();
    EXPECT_NE(log.find(miss, log.find(hit)), std::string::npos) << log;
    // The new cache file is no longer older than the source, so it counts as fresh again.
    EXPECT_TRUE(service.cachedETag(id, "thumb_400").has_value());
}

// Four threads ask for the same missing file. A single miss in the log shows that the others used
// its result instead of scaling the source again.
TEST_F(ImageThumbnailTest, ConcurrentRequestsMakeTheDerivativeOnce) {
    writeJpeg(images / "ABC_1.jpg", 1200, 800);
    auto& service = built();
    const std::string id = imageId("ABC_1.jpg");
    // Sized before the threads start, so each one writes to its own element and no reference
    // moves. They are joined before the results are read.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&] { result = service.derivativeImage(id, "thumb_400", 400); });
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, results.front());
    const auto log = logText();
    const auto first = log.find("CACHE MISS thumb_400");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("CACHE MISS thumb_400", first + 1), std::string::npos) << log;
}

TEST_F(ImageThumbnailTest, PreviewLabelsAndFullSize) {
    writeJpeg(images / "ABC_1.jpg", 900, 600);
    // A limit of 0 means full size, and the label then ends in "full" instead of a number.
    auto& service = makeService([](ImageServiceConfig& config) { config.previewMaxWidth = 0; });
    service.buildIndex();
    const std::string id = imageId("ABC_1.jpg");
    const auto preview = service.previewDerivative();
    EXPECT_EQ(preview.label, "preview_full");
    const auto out = decode(service.derivativeImage(id, preview.label, preview.maxSide));
    EXPECT_EQ(out.width, 900);
    EXPECT_EQ(out.height, 600);
    EXPECT_TRUE(std::filesystem::is_regular_file(home.path() / "base/.cache/previews" / (id + "_preview_full.jpg")));
    // The start of the label picks the folder: thumbnail_small goes to thumbnails, but
    // small_thumb, with the word at its end, goes to previews.
    EXPECT_EQ(service.cacheFileURL(id, "small_thumb"), home.path() / "base/.cache/previews" / (id + "_small_thumb.jpg"));
    EXPECT_EQ(service.cacheFileURL(id, "thumbnail_small"),
              home.path() / "base/.cache/thumbnails" / (id + "_thumbnail_small.jpg"));

    // The limits are part of the labels, so images made under an old limit have their own cache
    // files and are not served for the new one.
    service.updateSizeLimits(300, 0);
    EXPECT_NE(logText().find("IMAGES size limits updated: thumb=300 preview=full"), std::string::npos);
    EXPECT_EQ(service.thumbnailDerivative().label, "thumb_300");
    service.updateSizeLimits(300, 1024);
    EXPECT_EQ(service.previewDerivative().label, "preview_1024");
    EXPECT_NE(logText().find("IMAGES size limits updated: thumb=300 preview=1024"), std::string::npos);
}

TEST_F(ImageThumbnailTest, FailuresCarryTheirDescriptions) {
    writeBytes(images / "VID_1.mov", "not really a movie");
    // With the longer side at 400, the height becomes 2 x 400 / 4000 = 0.2, which rounds down to
    // 0, and no image can have that.
    writeJpeg(images / "THIN_1.jpg", 4000, 2);
    // A real PNG whose header claims 100,000 x 100,000 pixels: refused before decoding.
    auto bomb = pngBytes(8, 8);
    // 0x000186a0 is 100,000. Width and height stand at bytes 16 and 20 of a PNG, after the 8-byte
    // signature and the length and type of the first chunk, 4 bytes each.
    const unsigned char side[] = {0x00, 0x01, 0x86, 0xa0};
    bomb.replace(16, 4, reinterpret_cast<const char*>(side), 4);
    bomb.replace(20, 4, reinterpret_cast<const char*>(side), 4);
    writeBytes(images / "BOMB_1.png", bomb);
    writeBytes(images / "BROKEN_1.jpg", jpegBytes(64, 64).substr(0, 200));
    // A cut-off file whose copy ended long ago, not one still being copied.
    setModificationTime(images / "BROKEN_1.jpg", std::chrono::system_clock::now() - std::chrono::hours(1));
    auto& service = built();
    struct Case {
        std::string id;
        ImageServiceError::Kind kind;
        std::string description;
    };
    const Case cases[] = {
        {imageId("VID_1.mov"), ImageServiceError::Kind::unreadable, "Cannot read image: " + imageId("VID_1.mov")},
        {imageId("BOMB_1.png"), ImageServiceError::Kind::unreadable, "Cannot read image: " + imageId("BOMB_1.png")},
        {imageId("BROKEN_1.jpg"), ImageServiceError::Kind::unreadable, "Cannot read image: " + imageId("BROKEN_1.jpg")},
        {"0123456789ab", ImageServiceError::Kind::notFound, "Image not found: 0123456789ab"},
        {imageId("THIN_1.jpg"), ImageServiceError::Kind::resizeFailed, "Failed to resize image"},
    };
    for (const auto& c : cases) {
        try {
            service.derivativeImage(c.id, "thumb_400", 400);
            ADD_FAILURE() << c.description;
        } catch (const ImageServiceError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(std::string(error.what()), c.description);
        }
        // A failed attempt must leave no file, or a later request could be served from it.
        EXPECT_FALSE(std::filesystem::exists(service.cacheFileURL(c.id, "thumb_400"))) << c.description;
    }
    EXPECT_NE(logText().find("ERROR Cannot read image: " + imageId("BOMB_1.png")), std::string::npos);
}

// A full disk must not take the kiosk's thumbnails with it: the image made is served, the
// log names the file that could not be written.
TEST_F(ImageThumbnailTest, AFailedCacheWriteLeavesNoFileAndServesTheImage) {
    writeJpeg(images / "ABC_1.jpg", 600, 400);
    auto& service = built();
    const auto cache = home.path() / "base" / ".cache";
    // A file in the folder's place makes the write fail even for a user with full rights, which
    // removing permissions would not.
    writeBytes(cache / "thumbnails", "a regular file where the folder belongs");
    const auto served = decode(service.derivativeImage(imageId("ABC_1.jpg"), "thumb_400", 400));
    EXPECT_EQ(served.width, 400);
    EXPECT_EQ(served.height, 266);
    const std::string line = "ERROR IMAGES derivative not cached: cannot create temp file in " + (cache / "thumbnails").string();
    EXPECT_NE(logText().find(line), std::string::npos) << logText();
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cache)) left.push_back(entry.path());
    // The blocking file is all that may remain, so a leftover temp file would show here.
    EXPECT_EQ(left, std::vector<std::filesystem::path>{cache / "thumbnails"});
    EXPECT_EQ(service.cachedETag(imageId("ABC_1.jpg"), "thumb_400"), std::nullopt);
}

TEST_F(ImageThumbnailTest, CompositesGoToTheHiddenFolder) {
    writeJpeg(images / "frame_1.jpg", 60, 40);
    auto& service = built();
    const std::string bytes = jpegBytes(30, 20);
    EXPECT_EQ(service.saveDerivedImage("frame1.jpg", bytes), ".kioskedits/frame1.jpg");
    EXPECT_EQ(readFile(images / ".kioskedits" / "frame1.jpg"), bytes);
    EXPECT_NE(logText().find("IMAGES derived composite saved: .kioskedits/frame1.jpg (" + std::to_string(bytes.size()) +
                             " bytes)"),
              std::string::npos);
    // Indexed again with the composite on disk: the count stays at 1 because the hidden folder is
    // passed over.
    service.buildIndex();
    EXPECT_EQ(service.search("frame1", ImageSearchScope::all, false).results.size(), 0u);
    EXPECT_EQ(service.imageCount(), 1u);
}

TEST_F(ImageThumbnailTest, CompositeNamesThatEscapeAreRefused) {
    auto& service = built();
    // The last name has a zero byte inside, kept by the explicit length of 6; a C file function
    // would see just "x".
    for (const auto& name :
         {std::string("../x.jpg"), std::string("a/b.jpg"), std::string(""), std::string("."), std::string("x\0.jpg", 6)}) {
        try {
            service.saveDerivedImage(name, "bytes");
            ADD_FAILURE() << name;
        } catch (const ImageServiceError& error) {
            EXPECT_EQ(std::string(error.what()), "Invalid derived image name");
        }
    }
    // The folder is missing too, so a name is refused before anything is created.
    EXPECT_FALSE(std::filesystem::exists(images / ".kioskedits"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "x.jpg"));
}

// The name itself is valid here; the refusal comes from where the folder leads. Following the link
// would put the composite in outside.
TEST_F(ImageThumbnailTest, ACompositeFolderLinkLeadingOutIsRefused) {
    auto& service = built();
    const auto outside = home.path() / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, images / ".kioskedits");
    EXPECT_THROW(service.saveDerivedImage("frame1.jpg", "bytes"), ImageServiceError);
    EXPECT_TRUE(std::filesystem::is_empty(outside));
}

}  // namespace
}  // namespace mevo::testing
