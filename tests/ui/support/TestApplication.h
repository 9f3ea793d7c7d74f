#pragma once

#include <QApplication>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mevo::testing {

// The QApplication of one test, drawing offscreen. One at a time per process: GoogleTest runs
// the cases of a program one after another.
class TestApplication {
public:
    enum class Screens {
        one,  // the offscreen plugin's one screen
        // "HDMI-1" (0,0 1920x1080) and "DP-2" (1920,0 1280x1024), through the offscreen
        // plugin's configuration file. Qt lists them by name: "DP-2" first, the primary.
        two,
        // "HDMI-1" as above and "Écran-2" (NFC) in place of "DP-2"
        accented,
        // "HDMI-1" as above and "DP-2" (-1280,0 1280x1024) to its left
        leftOfPrimary,
        // The X server DISPLAY names, through Qt's xcb platform
        x11,
    };
    explicit TestApplication(Screens screens = Screens::one);
    ~TestApplication();
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;

private:
    int argc_ = 1;
    char name_[8] = "test_ui";
    char* argv_[2] = {name_, nullptr};
    std::filesystem::path screensFile_;
    std::optional<std::string> platformBefore_;
    std::unique_ptr<QApplication> app_;
};

// Runs the Qt event loop until `condition` holds or `timeout` passes; whether it held.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

}  // namespace mevo::testing
