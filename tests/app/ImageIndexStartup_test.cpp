/*
 * Checks what a launch does with the images folder: it builds the index, reports a missing folder,
 * publishes the image count and cache size, and clears away half-written files. Most tests run the
 * real program through HeadlessProgram and judge it by its output; one runs a Runtime inside the
 * test process to look at the application state directly. The files are laid out before the start,
 * because the work being tested happens during launch.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "app/Runtime.h"
#include "platform/AtomicFile.h"
#include "state/AppState.h"
#include "support/BuildPaths.h"
#include "support/ProgramProcess.h"
#include "support/RunProgram.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

// The index is built when the server starts; a port of its own, so no two tests compete, and
// no outside service.
void withPortOfItsOwn(const std::filesystem::path& home) {
    const auto settings = AppPaths::underHome(home).settingsFile();
    std::filesystem::create_directories(settings.parent_path());
    nlohmann::json values{{"serverPort", testing::freeLoopbackPort()}};
    testing::addLoopbackOnlyServices(values);
    // A true result is an error. It throws, so that no program is started with settings that lack
    // the free port and the loopback services.
    if (writeFileAtomically(settings, values.dump())) throw std::runtime_error("settings not written");
}

// The sanitizer build on a busy machine takes tens of seconds to come up.
bool withinStartDeadline(const std::function<bool()>& condition) {
    return testing::eventuallySlowly(condition, testing::kProgramStartDeadline);
}

// `mevo --headless` under a temp MEVO_HOME, its output in a file; stopped with SIGTERM.
class HeadlessProgram {
public:
    // The settings have to be on disk before the process starts, as it takes its port from them.
    explicit HeadlessProgram(const std::filesystem::path& home) : output_(home / "output.txt") {
        withPortOfItsOwn(home);
        pid_ = testing::startProgram(testing::programPath(), home, {"--headless"}, output_);
    }
    ~HeadlessProgram() {
        // After an explicit stop() the pid is -1 and nothing is signalled a second time.
        if (pid_ > 0) stop();
    }

    std::string output() const { return readFile(output_).value_or(""); }

    // For lines with a part that varies, such as the build time; the text overload below suits
    // fixed lines.
    bool waitFor(const std::regex& pattern) const {
        return withinStartDeadline([&] { return std::regex_search(output(), pattern); });
    }
    bool waitFor(const std::string& text) const {
        return withinStartDeadline([&] { return output().find(text) != std::string::npos; });
    }

    // With WNOHANG, waitpid returns 0 while the child is still running. For a child that has ended
    // it returns the pid and reaps it, so the answer is false.
    bool isRunning() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // SIGTERM, then the exit status (-1 when it had to be killed).
    int stop() {
        ::kill(pid_, SIGTERM);
        // The exchange hands the pid over and marks the program as stopped in one step, so the
        // destructor does not stop it again.
        return testing::waitForExit(std::exchange(pid_, -1));
    }

private:
    std::filesystem::path output_;
    pid_t pid_ = -1;
};

TEST(ImageIndexStartupTest, HeadlessBuildsTheIndexOfTheImagesFolder) {
    testing::TempHome home;
    const auto dayFolder = home.paths().defaultImagesFolder() / "06-01-2025";
    testing::writeJpeg(dayFolder / "A_1.jpg", 8, 8);
    testing::writePng(dayFolder / "B_1.png", 8, 8);
    // Lies beside the two pictures but must not be counted: the line below expects 2 images, not
    // 3.
    testing::writeBytes(dayFolder / "notes.txt", "not an image");
    HeadlessProgram program(home.path());
    EXPECT_TRUE(program.waitFor(std::regex(R"(\] IMAGE INDEX built: 2 images in \d+\.\d\ds\n)"))) << program.output();
    EXPECT_EQ(program.stop(), 0) << program.output();
}

TEST(ImageIndexStartupTest, WithoutAnImagesFolderItSaysSoAndKeepsRunning) {
    testing::TempHome home;
    HeadlessProgram program(home.path());
    // The fresh home has no images folder and the test creates none. The error must name the full
    // path, and the launch must carry on after it.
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
    // The expected size is thumbnails plus previews, 1000 + 3000 = 4000 bytes. The 5000 bytes
    // under "other" would make it 9000 if they were counted.
    testing::writeBytes(cache / "thumbnails" / "x_thumb_1920.jpg", std::string(1000, 'x'));
    testing::writeBytes(cache / "previews" / "x_preview_1920.jpg", std::string(3000, 'x'));
    testing::writeBytes(cache / "other" / "ignored.bin", std::string(5000, 'x'));

    withPortOfItsOwn(home.path());
    Runtime runtime(home.paths());
    runtime.create();
    // run() occupies its thread until stop() is called, so it gets one of its own while the test
    // thread polls.
    std::thread loop([&runtime] { runtime.run(); });
    std::optional<std::string> label;
    std::int64_t cacheBytes = 0;
    // The result of the wait is dropped on purpose: label and cacheBytes keep the last values
    // seen, and the expectations below print them if the deadline passes.
    withinStartDeadline([&] {
        // The state is read through call() because the loop is running on another thread. Both
        // values are fetched in the same call, so they belong to the same moment.
        runtime.call([&] {
            const auto* row = runtime.services().appState->serviceStatus("imageIndex");
            // No row yet, or a row without a label, leaves the label empty, which never equals "2
            // images", so the polling goes on.
            label = row ? row->lastActivityLabel : std::nullopt;
            cacheBytes = runtime.services().appState->imageCacheSizeBytes();
        });
        return label == "2 images" && cacheBytes == 4000;
    });
    // Stop comes before join, since join waits for run() to return. The thread must be joined
    // before it is destroyed, or the process would be terminated.
    runtime.stop();
    loop.join();
    EXPECT_EQ(label, "2 images");
    EXPECT_EQ(cacheBytes, 4000);
}

TEST(ImageIndexStartupTest, ALaunchRemovesWhatInterruptedWritesLeftAndNamesIt) {
    testing::TempHome home;
    const auto paths = home.paths();
    const auto images = paths.defaultImagesFolder();
    const auto pending = paths.defaultBaseFolder() / "Jobs" / "Pending";
    // Everything planted here is dated an hour back, so the files look abandoned and not like
    // writes in progress. The items that must survive are just as old, so age alone cannot be the
    // reason for a removal.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // One example of each temporary name: a dot, the target name and a random ending, as in
    // ".settings.json.Ab12Cd"; the "._zema_tmp_" prefix; and the ".copy-" ending with two numbers.
    const std::filesystem::path leftovers[] = {
        paths.configFolder() / ".settings.json.Ab12Cd",
        paths.supportDirectory() / ".state.json.x9Y8z7",
        images / "06-01-2025" / "._zema_tmp_A_1.jpg",
        images / ".kioskedits" / ".frame.jpg.Qw3Er4",
        // An upload of the Media Library pane cut short.
        paths.defaultKioskFolder() / "Uncategorized" / ".poster.png.copy-4242-1",
    };
    for (const auto& file : leftovers) {
        testing::writeBytes(file, "half");
        std::filesystem::last_write_time(file, old);
    }
    // Two job folders of the same age: the one holding just an image copy must go, the one with
    // its job.xml must stay.
    const auto unfinished = pending / "2024-06-01_14-03-27.512.zemajob";
    const auto finished = pending / "2024-06-01_14-03-28.512.zemajob";
    testing::writeBytes(unfinished / "Images" / "a.jpg", "copy");
    testing::writeBytes(finished / "job.xml", "<data/>");
    // Set after the contents are written, because creating an entry in a folder renews that
    // folder's modification time.
    std::filesystem::last_write_time(unfinished, old);
    std::filesystem::last_write_time(finished, old);
    // Also hidden and old, but its name follows none of the patterns above, so it must be left
    // alone.
    testing::writeBytes(images / "06-01-2025" / ".A_1.jpg.part", "another program's transfer");
    std::filesystem::last_write_time(images / "06-01-2025" / ".A_1.jpg.part", old);

    HeadlessProgram program(home.path());
    ASSERT_TRUE(program.waitFor("IMAGE INDEX built:")) << program.output();
    const std::string output = program.output();
    for (const auto& file : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
        // The " (" after the path makes sure the whole name was logged, not a longer one that
        // merely begins the same way.
        EXPECT_NE(output.find("CLEANUP removed " + file.string() + " ("), std::string::npos) << file << "\n" << output;
    }
    EXPECT_FALSE(std::filesystem::exists(unfinished));
    EXPECT_NE(output.find("CLEANUP removed " + unfinished.string() + " ("), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(finished / "job.xml"));
    EXPECT_TRUE(std::filesystem::exists(images / "06-01-2025" / ".A_1.jpg.part"));
    // Before anything else starts working in these folders.
    EXPECT_LT(output.find("CLEANUP removed"), output.find("IMAGE INDEX built:"));
    EXPECT_EQ(program.stop(), 0) << output;
}

}  // namespace
}  // namespace mevo
