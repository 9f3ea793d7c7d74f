#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "server/routes/RouteTestServer.h"
#include "services/database/DatabaseService.h"
#include "services/images/ImageService.h"
#include "services/themes/ThemeTestSupport.h"
#include "support/TestImages.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A clock that, once armed, holds its next reader until released. A theme operation reads the
// time for its copy's name with the operation lock held, so the gate stops it there, mid-copy,
// at a point the test knows of, with no sleep.
class GateClock final : public Clock {
public:
    TimePoint now() const override {
        std::unique_lock lock(mutex_);
        if (armed_) {
            armed_ = false;
            entered_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
        }
        return start_;
    }
    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
    }
    // Bounded: a reader that never comes fails the test instead of hanging it.
    bool waitEntered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return entered_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    const TimePoint start_ = TimePoint(std::chrono::seconds(1741183629));
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool armed_ = false;
    mutable bool entered_ = false;
    bool released_ = false;
};

// The image service passes over files changed in the last few seconds as still being written.
void backdate(const fs::path& file) { fs::last_write_time(file, fs::file_time_type::clock::now() - 60s); }

// The kiosk's photo search in themed mode while staff bring a splash video into the active
// theme: the search never waits on the theme store's operation lock.
class SearchDuringThemeCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeJpeg(files.path() / "images" / "01-02-2020" / "ABC123_1.jpg", 60, 40);
        backdate(files.path() / "images" / "01-02-2020" / "ABC123_1.jpg");
        ImageServiceConfig config;
        config.imagesFolder = files.path() / "images";
        config.cacheBase = files.path() / "base" / ".cache";
        config.watchFolder = false;
        images = std::make_shared<ImageService>(config);
        images->buildIndex();

        store = std::make_shared<ThemeService>(files.path() / "Kiosk", std::nullopt, nullptr, clock);
        Theme theme = plainTheme();
        theme.skipButtonPlu = "FREE1";
        store->createTheme("Autumn", std::nullopt, theme);
        store->setActiveTheme("Autumn");

        server = std::make_unique<RouteTestServer>(RouteTestServer::Options{.services = [this](RouteTestServer& s) {
            s.context.images = images;
            s.context.themes = store;
            s.context.database = std::make_shared<DatabaseService>(s.home.paths());
        }});
        ASSERT_FALSE(server->settings->set("featureThemedMode", true).has_value());
    }

    std::optional<std::string> offeredPlu() {
        const auto body = bodyOf(server->get("/search?code=ABC123"));
        EXPECT_EQ(body.at("totalCount"), 1);
        if (!body.contains("autoPrintPlu")) return std::nullopt;
        return body.at("autoPrintPlu").get<std::string>();
    }

    fs::path source(const std::string& name) {
        writeBytes(files.path() / "picked" / name, "video bytes");
        return files.path() / "picked" / name;
    }

    TempHome files;
    std::shared_ptr<GateClock> clock = std::make_shared<GateClock>();
    std::shared_ptr<ImageService> images;
    std::shared_ptr<ThemeService> store;
    std::unique_ptr<RouteTestServer> server;
};

TEST_F(SearchDuringThemeCopyTest, TheFreePrintOfferAnswersWhileASplashVideoIsBeingCopiedIn) {
    ASSERT_EQ(offeredPlu(), "FREE1");

    clock->arm();
    auto copy = std::async(std::launch::async, [&] { return store->setSplashVideo(source("intro.mp4"), "Autumn"); });
    const bool copying = clock->waitEntered();
    std::future<std::optional<std::string>> search;
    if (copying) search = std::async(std::launch::async, [&] { return offeredPlu(); });
    // The search must come back while the copy still holds the lock; should it wait for the
    // lock instead, the deadline ends the wait and the gate opens so nothing hangs.
    const bool answered = copying && search.wait_for(30s) == std::future_status::ready;
    clock->release();
    const Theme stored = copy.get();

    ASSERT_TRUE(copying) << "the copy never reached its time stamp";
    EXPECT_TRUE(answered) << "the search waited for the theme copy";
    std::optional<std::string> offered;
    try {
        offered = search.get();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "no search reply while the copy held the theme store: " << error.what();
    }
    EXPECT_EQ(offered, "FREE1");
    ASSERT_TRUE(stored.splashVideoPath.has_value());
    EXPECT_EQ(store->loadTheme("Autumn").splashVideoPath, stored.splashVideoPath);
    EXPECT_EQ(offeredPlu(), "FREE1");
}

TEST_F(SearchDuringThemeCopyTest, AFifoChosenAsTheVideoIsRefusedWithoutBeingOpened) {
    // Reading it would hold the store's lock until someone wrote to it.
    const fs::path fifo = files.path() / "picked" / "intro.mp4";
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto copy = std::async(std::launch::async, [&] {
        return ThemeStoreFixture::errorOf([&] { store->setSplashVideo(fifo, "Autumn"); });
    });
    if (copy.wait_for(30s) != std::future_status::ready) {
        // Let a copy stuck in open() or read() go, then fail.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        ADD_FAILURE() << "the copy opened the FIFO";
    }
    EXPECT_EQ(copy.get(), "Failed to write theme data: Could not copy splash video: Operation not supported");
    EXPECT_FALSE(store->loadTheme("Autumn").splashVideoPath.has_value());
    EXPECT_EQ(offeredPlu(), "FREE1");
}

}  // namespace
}  // namespace mevo::testing
