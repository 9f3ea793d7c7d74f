#include <gtest/gtest.h>

#include <vips/vips8>

#include "platform/Vips.h"
#include "services/ordersheets/OrderSheetRenderer.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo::testing {
namespace {

using Sheet = OrderSheetRenderer::OrderSheet;

constexpr int kWidth = 1200;
constexpr int kHeight = 1800;
constexpr int kMargin = 72;  // 0.06 W

// The JPEG's pixels as gray levels (0...255), read back with libvips.
class Pixels {
public:
    explicit Pixels(const std::string& jpeg) {
        startVips();
        image_ = vips::VImage::new_from_buffer(jpeg.data(), jpeg.size(), "");
        const auto gray = image_.colourspace(VIPS_INTERPRETATION_B_W).cast(VIPS_FORMAT_UCHAR);
        std::size_t size = 0;
        void* bytes = gray.write_to_memory(&size);
        data_.assign(static_cast<unsigned char*>(bytes), static_cast<unsigned char*>(bytes) + size);
        g_free(bytes);
    }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    int at(int x, int y) const { return data_[static_cast<std::size_t>(y) * width() + x]; }
    const vips::VImage& image() const { return image_; }

    // The first run, from `y` down column `x`, of pixels within [low, high]: its top and
    // length (the page's height and 0 when there is none).
    std::pair<int, int> runDown(int x, int y, int low, int high) const {
        while (y < height() && (at(x, y) < low || at(x, y) > high)) ++y;
        int length = 0;
        while (y + length < height() && at(x, y + length) >= low && at(x, y + length) <= high) ++length;
        return {y, length};
    }
    std::pair<int, int> runDown(int x, int y, int level) const { return runDown(x, y, level - 6, level + 6); }
    int runRight(int x, int y, int low, int high) const {
        int length = 0;
        while (x + length < width() && y < height() && at(x + length, y) >= low && at(x + length, y) <= high) ++length;
        return length;
    }
    int runRight(int x, int y, int level) const { return runRight(x, y, level - 6, level + 6); }
    // The rule: the first marks near the right end of the content, spread over the rows its
    // fractional top touches.
    std::pair<int, int> rule(int margin) const { return runDown(width() - margin - 3, 0, 0, 245); }
    // How much gray a run of rows holds, in rows of full black.
    double darkness(int x, int top, int length) const {
        double sum = 0;
        for (int y = top; y < top + length; ++y) sum += (255.0 - at(x, y)) / 255.0;
        return sum;
    }

private:
    vips::VImage image_;
    std::vector<unsigned char> data_;
};

Sheet::Item itemWithImage(std::string path) { return {"C1", "", std::nullopt, std::move(path)}; }

class OrderSheetPixelsTest : public ::testing::Test {
protected:
    std::string render(const Sheet& sheet, int width = kWidth, int height = kHeight) {
        auto jpeg = OrderSheetRenderer::render(sheet, width, height, images);
        EXPECT_TRUE(jpeg);
        return jpeg.value_or("");
    }

    TempHome home;
    const std::filesystem::path images = home.path() / "venue" / "images";
};

TEST_F(OrderSheetPixelsTest, PageOfTheSizeAskedWithWhiteCornersAndTheGrayRule) {
    Sheet sheet;
    sheet.orderId = "A1";
    const Pixels page(render(sheet, 1000, 1500));
    EXPECT_EQ(page.width(), 1000);
    EXPECT_EQ(page.height(), 1500);
    for (const auto& [x, y] : {std::pair{0, 0}, {999, 0}, {0, 1499}, {999, 1499}}) EXPECT_GE(page.at(x, y), 250);
    // The rule: 2 pixels of gray 0.75 across the content width, right up to the margin.
    const auto [top, length] = page.rule(60);
    ASSERT_LE(length, 3);
    EXPECT_NEAR(page.darkness(1000 - 60 - 3, top, length), 2 * 0.25, 0.06);
    EXPECT_EQ(page.runRight(60, top + length / 2, 0, 245), 1000 - 2 * 60);
    // Quality 90 without metadata, marked 72 dpi.
    EXPECT_NEAR(page.image().xres() * 25.4, 72, 0.01);
    EXPECT_EQ(page.image().get_typeof("exif-data"), 0u);
}

TEST_F(OrderSheetPixelsTest, SidesOutsideThePageRangeGiveNoImage) {
    Sheet sheet;
    for (const auto& [width, height] : {std::pair{0, 100}, {100, 0}, {16385, 100}, {-5, 100}}) {
        EXPECT_EQ(OrderSheetRenderer::render(sheet, width, height, images), std::nullopt) << width << "x" << height;
    }
}

TEST_F(OrderSheetPixelsTest, MissingRefusedAndCorruptImagesGetTheGraySquare) {
    // A real picture outside the images folder: the order may not reach it.
    writeJpeg(home.path() / "etc" / "x", 300, 300);
    writeBytes(images / "broken.jpg", jpegBytes(300, 300).substr(0, 200));
    Sheet sheet;
    sheet.orderId = "A1";
    sheet.items = {itemWithImage("nothing-here.jpg"), itemWithImage("../../etc/x"), itemWithImage("broken.jpg")};
    const Pixels page(render(sheet));

    // Three rows of the largest height, 0.2 W, each a square of 0.82 of it.
    const int side = static_cast<int>(0.82 * 0.2 * kWidth);
    // Looked for right of the count line's text.
    const int column = kMargin + side - 5;
    int top = page.rule(kMargin).first + 4;
    for (int row = 0; row < 3; ++row) {
        const auto [squareTop, length] = page.runDown(column, top, 230);
        ASSERT_LT(squareTop, page.height()) << row;
        EXPECT_NEAR(length, side, 2) << row;
        EXPECT_NEAR(page.runRight(kMargin, squareTop + length / 2, 230), side, 2) << row;
        if (row > 0) {
            EXPECT_NEAR(squareTop - top, 0.2 * kWidth - 0.82 * 0.2 * kWidth, 2) << row;
        }
        top = squareTop + length;
    }
}

TEST_F(OrderSheetPixelsTest, AWideImageFillsTheSquaresWidthCentredVertically) {
    startVips();
    std::filesystem::create_directories(images);
    vips::VImage::black(3000, 2000, vips::VImage::option()->set("bands", 3))
        .write_to_file((images / "wide.jpg").c_str());
    Sheet sheet;
    sheet.orderId = "A1";
    sheet.items = {itemWithImage(""), itemWithImage("wide.jpg")};
    const Pixels page(render(sheet));

    const double rowHeight = 0.2 * kWidth;
    const double side = 0.82 * rowHeight;
    const auto [firstTop, firstLength] = page.runDown(kMargin + static_cast<int>(side) - 5, page.rule(kMargin).first + 4, 230);
    EXPECT_NEAR(firstLength, side, 2);
    const double secondTop = firstTop + rowHeight;
    const auto [blackTop, blackLength] = page.runDown(kMargin + static_cast<int>(side / 2), static_cast<int>(secondTop), 0);
    EXPECT_NEAR(blackTop, secondTop + side / 6, 2);
    EXPECT_NEAR(blackLength, side * 2 / 3, 2);
    EXPECT_NEAR(page.runRight(kMargin, blackTop + blackLength / 2, 0), side, 2);
    EXPECT_GE(page.at(kMargin - 2, blackTop + blackLength / 2), 245);
}

}  // namespace
}  // namespace mevo::testing
