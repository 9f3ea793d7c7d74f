#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/Runtime.h"
#include "platform/AtomicFile.h"
#include "state/AppState.h"
#include "support/BuildPaths.h"
#include "support/ProgramProcess.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

// No kiosk server: these tests are about the image index and must not compete for a port.
void withoutServer(const std::filesystem::path& home) {
    const auto settings = AppPaths::underHome(home).settingsFile();
    std::filesystem::create_directories(settings.parent_path());
    if (writeFileAtomically(settings, "{\"autoStartOnLaunch\": false}")) throw std::runtime_error("settings not written");
}

// `mevo --headless` under a temp MEVO_HOME, its output in a file; stopped with SIGTERM.
class HeadlessProgram {
public:
    explicit HeadlessProgram(const std::filesystem::path& home) : output_(home / "output.txt") {
        withoutServer(home);
        const std::string program = testing::programPath();  // no allocation after the fork
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("MEVO_HOME", home.c_str(), 1);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            if (!std::freopen(output_.c_str(), "w", stdout) || !std::freopen(output_.c_str(), "a", stdout) ||
                !std::freopen(output_.c_str(), "a", stderr)) {
                ::_exit(126);
            }
            ::execl(program.c_str(), program.c_str(), "--headless", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~HeadlessProgram() {
        if (pid_ > 0) stop();
    }

    std::string output() const { return readFile(output_).value_or(""); }

    // Polls the output for at most 20 s.
    bool waitFor(const std::regex& pattern) const {
        return poll([&] { return std::regex_search(output(), pattern); });
    }
    bool waitFor(const std::string& text) const {
        return poll([&] { return output().find(text) != std::string::npos; });
    }

    bool isRunning() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // SIGTERM, then the exit status (-1 when it had to be killed after 30 s).
    int stop() {
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 600; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
    }

private:
    template <typename Condition>
    static bool poll(Condition condition) {
        for (int i = 0; i < 400; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::filesystem::path output_;
    pid_t pid_ = -1;
};

TEST(ImageIndexStartupTest, HeadlessBuildsTheIndexOfTheImagesFolder) {
    testing::TempHome home;
    const auto dayFolder = home.paths().defaultImagesFolder() / "06-01-2025";
    testing::writeJpeg(dayFolder / "A_1.jpg", 8, 8);
    testing::writePng(dayFolder / "B_1.png", 8, 8);
    testing::writeBytes(dayFolder / "notes.txt", "not an image");
    HeadlessProgram program(home.path());
    EXPECT_TRUE(program.waitFor(std::regex(R"(\] IMAGE INDEX built: 2 images in \d+\.\d\ds\n)"))) << program.output();
    EXPECT_EQ(program.stop(), 0) << program.output();
}

TEST(ImageIndexStartupTest, WithoutAnImagesFolderItSaysSoAndKeepsRunning) {
    testing::TempHome home;
    HeadlessProgram program(home.path());
    const std::string line = "ERROR Images folder not found: " + home.paths().defaultImagesFolder().string() + "\n";
    EXPECT_TRUE(program.waitFor(line)) << program.output();
    EXPECT_TRUE(program.isRunning());
    EXPECT_EQ(program.stop(), 0) << program.output();
}

TEST(ImageIndexStartupTest, TheCountAndTheCacheSizeReachTheApplicationState) {
    testing::TempHome home;
    ::setenv("MEVO_HOME", home.path().c_str(), 1);  // the process-wide logger writes below it
    testing::writeJpeg(home.paths().defaultImagesFolder() / "06-01-2025" / "A_1.jpg", 8, 8);
    testing::writeJpeg(home.paths().defaultImagesFolder() / "B_1.jpg", 8, 8);
    const auto cache = home.paths().defaultBaseFolder() / ".cache";
    testing::writeBytes(cache / "thumbnails" / "x_thumb_1920.jpg", std::string(1000, 'x'));
    testing::writeBytes(cache / "previews" / "x_preview_1920.jpg", std::string(3000, 'x'));
    testing::writeBytes(cache / "other" / "ignored.bin", std::string(5000, 'x'));

    withoutServer(home.path());
    Runtime runtime(home.paths());
    runtime.create();
    std::thread loop([&runtime] { runtime.run(); });
    std::optional<std::string> label;
    std::int64_t cacheBytes = 0;
    for (int i = 0; i < 400 && label != "2 images"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        runtime.call([&] {
            const auto* row = runtime.services().appState->serviceStatus("imageIndex");
            label = row ? row->lastActivityLabel : std::nullopt;
            cacheBytes = runtime.services().appState->imageCacheSizeBytes();
        });
    }
    runtime.stop();
    loop.join();
    EXPECT_EQ(label, "2 images");
    EXPECT_EQ(cacheBytes, 4000);
}

}  // namespace
}  // namespace mevo
