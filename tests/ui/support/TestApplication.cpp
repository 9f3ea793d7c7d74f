/*
 * Sets up Qt for one test by choosing the platform through QT_QPA_PLATFORM. QApplication reads the
 * variable while it is constructed, so the variable and the screens file must be in place first.
 * The destructor takes the application down before it restores the variable and removes the file.
 */
#include "ui/support/TestApplication.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace mevo::testing {

namespace {

constexpr const char* kTwoScreens = R"({
  "screens": [
    {"name": "HDMI-1", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "DP-2", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]
})";

}  // namespace

TestApplication::TestApplication(Screens screens) {
    std::string platform = screens == Screens::x11 ? "xcb" : "offscreen";
    if (screens != Screens::one && screens != Screens::x11) {
        std::string config = kTwoScreens;
        if (screens == Screens::accented) config.replace(config.find("DP-2"), 4, "\u00c9cran-2");
        // The nine characters are `"x": 1920`, which only the second screen has: the first has x
        // 0, and its 1920 is a width.
        if (screens == Screens::leftOfPrimary) config.replace(config.find("\"x\": 1920"), 9, "\"x\": -1280");
        // The process id keeps test programs that run at the same time from sharing the file.
        screensFile_ = std::filesystem::temp_directory_path() / ("mevo-screens-" + std::to_string(::getpid()) + ".json");
        std::ofstream(screensFile_) << config;
        platform += ":configfile=" + screensFile_.string();
    }
    if (const char* before = std::getenv("QT_QPA_PLATFORM")) platformBefore_ = before;
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    app_ = std::make_unique<QApplication>(argc_, argv_);
}

TestApplication::~TestApplication() {
    app_.reset();
    // Later tests of the program make their own application: they get the platform as it was.
    if (platformBefore_) {
        ::setenv("QT_QPA_PLATFORM", platformBefore_->c_str(), 1);
    } else {
        ::unsetenv("QT_QPA_PLATFORM");
    }
    if (!screensFile_.empty()) std::filesystem::remove(screensFile_);
}

bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // The condition is looked at before the deadline, so one that already holds succeeds even
        // with a zero timeout.
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace mevo::testing
