#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "services/database/DatabaseService.h"
#include "support/TempHome.h"
#include "ui/common/BackgroundTask.h"

namespace mevo::testing {

// Background jobs held until the test releases them, in any order it likes.
struct HeldJobs {
    std::deque<std::function<void()>> jobs;
    BackgroundTask::Executor executor() {
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    void runFirst() {
        auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }
    void runLast() {
        auto job = std::move(jobs.back());
        jobs.pop_back();
        job();
    }
    void runAll() {
        while (!jobs.empty()) runFirst();
    }
};

// A real kiosk.db under a temp home.
inline std::shared_ptr<DatabaseService> openDatabase(const TempHome& home) {
    return std::make_shared<DatabaseService>(home.paths());
}

// What the desktop app has when kiosk.db cannot be opened: a folder stands where the file
// should be, so opening fails and the panes get no database.
inline std::shared_ptr<DatabaseService> databaseBlockedByAFolder(const TempHome& home) {
    const auto blocked = home.path() / "blocked" / "kiosk.db";
    std::filesystem::create_directories(blocked);
    try {
        return std::make_shared<DatabaseService>(home.paths(), blocked);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace mevo::testing
