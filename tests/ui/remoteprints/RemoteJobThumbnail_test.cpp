/*
 * Checks that a thumbnail has exactly the size asked for, and that a path which leads outside the
 * image folder or can't be read as a picture gives a null image and no log line.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "ui/remoteprints/RemoteOrdersModel.h"
#include "ui/remoteprints/RemoteThumbnailImage.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace remote_job_thumbnail_test {

namespace fs = std::filesystem;

TEST(RemoteJobThumbnailTest, ALargePictureFillsItsFrame) {
    testing::TestApplication app;
    testing::TempHome home;
    const fs::path images = home.path() / "images";
    // Far larger than the frame, so the loader has to scale it down.
    testing::writeJpeg(images / "day" / "big.jpg", 4000, 3000);
    const QImage image = loadRemoteThumbnail(images, "day/big.jpg", RemoteOrdersModel::kThumbnailSize);
    EXPECT_EQ(image.size(), RemoteOrdersModel::kThumbnailSize);
    // A frame of another shape is filled too, cut at the edges.
    EXPECT_EQ(loadRemoteThumbnail(images, "day/big.jpg", QSize(64, 64)).size(), QSize(64, 64));
}

TEST(RemoteJobThumbnailTest, PathsFromOutsideGiveThePlaceholderQuietly) {
    testing::TestApplication app;
    testing::LogCapture log;
    testing::TempHome home;
    const fs::path images = home.path() / "images";
    fs::create_directories(images);
    testing::writeJpeg(home.path() / "outside.jpg", 64, 48);
    fs::create_symlink(home.path() / "outside.jpg", images / "link.jpg");
    // Opening a pipe for reading normally blocks until a writer comes, so a loader that opened
    // this one would hang the test.
    ASSERT_EQ(mkfifo((images / "pipe.jpg").c_str(), 0600), 0);
    testing::writeBytes(images / "broken.jpg", "not a picture");
    // A climb out of the folder, an absolute path, a link to a file outside, a pipe, bytes that
    // are no picture, an empty path and a missing file.
    const std::string cases[] = {"../outside.jpg", (home.path() / "outside.jpg").string(), "link.jpg", "pipe.jpg",
                                 "broken.jpg", "", "missing.jpg"};
    // Compared with the text after the loads, so lines logged during setup do no harm.
    const std::string before = log.text();
    for (const auto& path : cases) {
        EXPECT_TRUE(loadRemoteThumbnail(images, path, QSize(44, 33)).isNull()) << path;
    }
    EXPECT_EQ(log.text(), before);
}

}  // namespace remote_job_thumbnail_test
}  // namespace mevo
