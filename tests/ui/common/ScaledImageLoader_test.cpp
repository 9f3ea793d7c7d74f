/*
 * Gives the scaled image loader files of known size and colour and checks the state and pixels it
 * answers with. The first request for an image answers pending and starts a background load; once
 * no load is pending, the same request answers ready with the image, or unavailable with a null
 * one. Finished answers are kept until recheck is called for that file, size and fit, which is why
 * the tests ask twice and rewrite files in between.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/ImageTransforms.h"
#include "support/TestImages.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

class ScaledImageLoaderTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(name); }
    std::filesystem::path fsPath(const char* name) const { return path(name).toStdString(); }
    // The first call starts the load, and the second, with the same arguments, fetches its result.
    // The wait uses EXPECT because ASSERT can't be used in a function that returns a value.
    ScaledImageLoader::Result loaded(const QString& file, QSize target, ImageFit fit = ImageFit::fillCrop) {
        loader.image(file, target, fit);
        EXPECT_TRUE(testing::processEventsUntil([&] { return loader.pendingImageLoads() == 0; }));
        return loader.image(file, target, fit);
    }

    testing::TestApplication app;
    QTemporaryDir dir;
    // Declared before the loader, which holds on to it, so the tasks are destroyed after the
    // loader.
    BackgroundTask tasks{2};
    ScaledImageLoader loader{tasks};
};

TEST_F(ScaledImageLoaderTest, ALargeJpegArrivesAtItsTargetSize) {
    testing::writeJpeg(fsPath("big.jpg"), 12'000, 9'000);
    EXPECT_EQ(loader.image(path("big.jpg"), QSize(300, 200), ImageFit::fillCrop).state,
              ScaledImageLoader::State::pending);
    const auto fill = loaded(path("big.jpg"), QSize(300, 200));
    ASSERT_EQ(fill.state, ScaledImageLoader::State::ready);
    EXPECT_EQ(fill.image.size(), QSize(300, 200));
    const auto fit = loaded(path("big.jpg"), QSize(300, 200), ImageFit::fit);
    ASSERT_EQ(fit.state, ScaledImageLoader::State::ready);
    // The height is the tighter limit: 200 / 9,000 is less than 300 / 12,000. The width becomes
    // 12,000 * 200 / 9,000 = 266.67, cut to 266.
    EXPECT_EQ(fit.image.size(), QSize(266, 200));
}

TEST_F(ScaledImageLoaderTest, AnImagePastTheDecodedPixelCapIsRefusedUndecoded) {
    // 15,000 x 13,500 = 202.5 million pixels, just past the cap; a scaled JPEG read would manage it.
    static_assert(15'000ULL * 13'500ULL > kMaxDecodedPixels);
    testing::writeJpeg(fsPath("huge.jpg"), 15'000, 13'500);
    const auto refused = loaded(path("huge.jpg"), QSize(300, 200));
    EXPECT_EQ(refused.state, ScaledImageLoader::State::unavailable);
    EXPECT_TRUE(refused.image.isNull());
}

TEST_F(ScaledImageLoaderTest, FillingCropsTheOverflowEvenly) {
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    // Filling 160 x 90 scales the picture by 0.9 to 360 x 90 and cuts 100 columns from each side.
    // What stays is about source columns 111 to 289, all within the blue band from 100 to 299.
    for (int x = 100; x < 300; ++x)
        for (int y = 0; y < 100; ++y) wide.setPixelColor(x, y, Qt::blue);
    ASSERT_TRUE(wide.save(path("wide.png")));
    const auto result = loaded(path("wide.png"), QSize(160, 90));
    ASSERT_EQ(result.state, ScaledImageLoader::State::ready);
    EXPECT_EQ(result.image.size(), QSize(160, 90));
    // One pixel in from two opposite corners: a crop taken from one side only would leave red at
    // one of them.
    EXPECT_EQ(result.image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(result.image.pixelColor(158, 88), QColor(Qt::blue));
}

TEST_F(ScaledImageLoaderTest, WhatIsNoDecodableRegularFileGivesNoImage) {
    const auto png = testing::pngBytes(64, 64);
    // Half a PNG begins like an image but runs out of data, so a partly decoded picture must not
    // count as ready.
    testing::writeBytes(fsPath("truncated.png"), png.substr(0, png.size() / 2));
    testing::writeBytes(fsPath("x.png"), "not an image at all\n");
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does, so a plain open would hang the load.
    ASSERT_EQ(::mkfifo(fsPath("fifo.png").c_str(), 0600), 0);
    for (const char* name : {"truncated.png", "x.png", "fifo.png", "missing.png"}) {
        const auto result = loaded(path(name), QSize(32, 32));
        EXPECT_EQ(result.state, ScaledImageLoader::State::unavailable) << name;
        EXPECT_TRUE(result.image.isNull()) << name;
    }
    EXPECT_TRUE(QFile::remove(path("fifo.png")));
}

TEST_F(ScaledImageLoaderTest, AFileRewrittenInPlaceDecodesAnewOnARecheck) {
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path("art.png")));
    ASSERT_EQ(loaded(path("art.png"), QSize(20, 20)).image.pixelColor(10, 10), QColor(Qt::red));

    image = QImage(60, 60, QImage::Format_RGB32);  // another size, so the stamp moves even within one clock tick
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(path("art.png")));
    // Until the file is looked at again, memory answers.
    EXPECT_EQ(loader.image(path("art.png"), QSize(20, 20), ImageFit::fillCrop).image.pixelColor(10, 10),
              QColor(Qt::red));
    loader.recheck(path("art.png"), QSize(20, 20), ImageFit::fillCrop);
    // The red image is no longer served once the file has been rechecked; this request already
    // waits for the new one.
    EXPECT_EQ(loader.image(path("art.png"), QSize(20, 20), ImageFit::fillCrop).state,
              ScaledImageLoader::State::pending);
    EXPECT_EQ(loaded(path("art.png"), QSize(20, 20)).image.pixelColor(10, 10), QColor(Qt::green));

    ASSERT_TRUE(QFile::remove(path("art.png")));
    // The recheck must notice a removed file as well, or the green image would go on being served.
    loader.recheck(path("art.png"), QSize(20, 20), ImageFit::fillCrop);
    EXPECT_EQ(loaded(path("art.png"), QSize(20, 20)).state, ScaledImageLoader::State::unavailable);
}

}  // namespace
}  // namespace mevo
