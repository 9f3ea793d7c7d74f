#include <gtest/gtest.h>

#include <fstream>

#include "ImageServiceFixture.h"

namespace mevo {
namespace {

// The service's own watcher and update thread at the real 2-second batching; every wait is
// a bounded poll.
class WatchingTest : public testing::ImageServiceTest {
protected:
    void SetUp() override {
        ImageServiceTest::SetUp();
        testing::writeJpeg(images / "06-01-2025" / "A_1.jpg", 8, 8);
        makeService().buildIndex();
        ASSERT_TRUE(service->isWatching());
    }

    std::size_t found(const std::string& code) {
        return service->search(code, ImageSearchScope::all, false).results.size();
    }
};

TEST_F(WatchingTest, AFileCopiedInIsFoundAndItsDeletionIsLogged) {
    const auto source = home.path() / "card" / "B_1.jpg";
    testing::writeJpeg(source, 20, 10);
    std::filesystem::copy_file(source, images / "06-01-2025" / "B_1.jpg");
    ASSERT_TRUE(testing::eventually([&] { return found("b") == 1; }));

    std::filesystem::remove(images / "06-01-2025" / "B_1.jpg");
    EXPECT_TRUE(testing::eventually([&] { return found("b") == 0; }));
    EXPECT_TRUE(testing::eventually(
        [&] { return logText().find("IMAGE INDEX updated: 1 total, 1 removed\n") != std::string::npos; }))
        << logText();
}

TEST_F(WatchingTest, AFileCreatedEmptyThenWrittenGetsItsRealSize) {
    const auto file = images / "06-01-2025" / "C_1.jpg";
    std::ofstream out(file, std::ios::binary);  // created, no bytes yet, still open
    ASSERT_TRUE(out);
    // A complete file written after it: once that one is found, an update has seen the
    // empty one.
    testing::writeJpeg(images / "06-01-2025" / "G_1.jpg", 8, 8);
    ASSERT_TRUE(testing::eventually([&] { return found("g") == 1; }));
    EXPECT_EQ(found("c"), 0u) << "an empty new file would stay at 0 x 0 until the next full build";

    const std::string bytes = testing::jpegBytes(64, 48);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    ASSERT_TRUE(testing::eventually([&] { return found("c") == 1; }));
    const auto record = service->search("c", ImageSearchScope::all, false).results.front();
    EXPECT_EQ(record.width, 64);
    EXPECT_EQ(record.height, 48);
    EXPECT_EQ(record.fileSize, static_cast<std::int64_t>(bytes.size()));
}

TEST_F(WatchingTest, AnImageHeldBackAsBeingCopiedIsTriedAgainWithoutAnotherChange) {
    // Its copy stopped before a readable header: no later change will report it.
    testing::writeBytes(images / "06-01-2025" / "H_1.jpg", "damaged");
    testing::writeJpeg(images / "06-01-2025" / "K_1.jpg", 8, 8);
    ASSERT_TRUE(testing::eventually([&] { return found("k") == 1; }));
    EXPECT_EQ(found("h"), 0u);
    ASSERT_TRUE(testing::eventually([&] { return found("h") == 1; }));
    EXPECT_EQ(service->search("h", ImageSearchScope::all, false).results.front().width, 0);
}

TEST_F(WatchingTest, AFolderMadeLaterIsWatched) {
    std::filesystem::create_directories(images / "06-02-2025");
    testing::writeJpeg(images / "M_1.jpg", 8, 8);
    ASSERT_TRUE(testing::eventually([&] { return found("m") == 1; }));
    // Past the batch that the marker may still have pending, only the new folder's own
    // watch can report the file below.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    testing::writeJpeg(images / "06-02-2025" / "D_1.jpg", 8, 8);
    EXPECT_TRUE(testing::eventually([&] { return found("d") == 1; }));
}

TEST_F(WatchingTest, ARebuildReplacesTheWatcherAndDestructionStopsIt) {
    service->buildIndex();
    ASSERT_TRUE(service->isWatching());
    testing::writeJpeg(images / "E_1.jpg", 8, 8);
    EXPECT_TRUE(testing::eventually([&] { return found("e") == 1; }));
    service.reset();  // joins the watcher and the update thread
    testing::writeJpeg(images / "F_1.jpg", 8, 8);
}

}  // namespace
}  // namespace mevo
