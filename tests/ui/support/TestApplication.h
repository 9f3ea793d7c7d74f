#pragma once

#include <QApplication>
#include <memory>

namespace mevo::testing {

// The QApplication of one test, drawing offscreen (unless the environment chose otherwise).
// One at a time per process: GoogleTest runs the cases of a program one after another.
class TestApplication {
public:
    TestApplication();
    ~TestApplication();
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;

private:
    int argc_ = 1;
    char name_[8] = "test_ui";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Runs the Qt event loop until `condition` holds or `timeout` passes; whether it held.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

}  // namespace mevo::testing
