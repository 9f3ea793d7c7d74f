#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace mevo::testing {

// Chromium without a window, for tests of pages the server serves. Loopback only: every
// host name but 127.0.0.1 fails to resolve and Chromium's own background traffic is off.
struct HeadlessPage {
    bool started = false;   // false when chromium could not be run (not installed)
    int exitCode = -1;      // -1 when it was killed at the deadline
    std::string dom;        // the page's DOM after the virtual time budget
    std::string log;        // chromium's standard error (console messages appear as "CONSOLE")
};

// Opens `url` in a fresh profile under `scratch` (also the child's HOME, so nothing reaches
// the real home), lets the page run `virtualTime` of virtual time (timers fire at once) and
// dumps its DOM. Killed, with all its processes, after `deadline` of real time.
HeadlessPage loadInChromium(const std::string& url, const std::filesystem::path& scratch,
                            std::chrono::milliseconds virtualTime = std::chrono::seconds(65),
                            std::chrono::seconds deadline = std::chrono::seconds(120));

// The DOM without its <script> and <style> elements: what the page shows.
std::string visibleMarkup(const std::string& dom);

}  // namespace mevo::testing
