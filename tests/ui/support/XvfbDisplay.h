#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace mevo::testing {

// A private X server (Xvfb, 1280x1024, no TCP) for the test's lifetime, with DISPLAY set to
// it meanwhile. Stopped by its process id.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Whether the server is up; why not otherwise.
    bool running() const { return !name_.empty(); }
    const std::string& failure() const { return failure_; }
    // ":<number>"
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string failure_;
    std::optional<std::string> displayBefore_;
};

}  // namespace mevo::testing
