/*
 * Builds the services and the model under a temporary home and gives tests ways to wait for the
 * model's futures. Work handed to the background task reaches the held executor, which runs it at
 * once or queues it; a test then processes Qt events until the future has finished. Other helpers
 * read and write the files directly, so the model's state can be compared with the disk.
 */
#pragma once

// A theme builder model over a real theme store, catalog and media library in a temp home,
// its service calls run on an executor the test can hold and release.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFuture>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "models/Theme.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "services/catalog/CatalogService.h"
#include "services/media/MediaLibraryService.h"
#include "services/themes/ThemeService.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "ui/common/BackgroundTask.h"
#include "ui/support/TestApplication.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo::testing {

// Runs each job at once on the calling thread, or keeps it while held.
class HeldExecutor {
public:
    // The returned function captures this object by pointer, so the object must outlive whatever
    // runs jobs through it.
    BackgroundTask::Executor executor() {
        return [this](std::function<void()> job) {
            if (holding_) {
                held_.push_back(std::move(job));
            } else {
                job();
            }
        };
    }
    void hold() { holding_ = true; }
    std::size_t heldCount() const { return held_.size(); }
    // This and releaseLast need at least one held job, as they take it from the deque unchecked.
    // Holding stays on, so a job that the released one leads to is queued as well.
    void releaseFirst() { release(true); }
    void releaseLast() { release(false); }
    // Runs every held job, first to last, and stops holding.
    void releaseAll() {
        // Cleared before the loop, so that work submitted by a job being released runs at once
        // instead of joining the queue.
        holding_ = false;
        while (!held_.empty()) releaseFirst();
    }

private:
    void release(bool first) {
        // The job is moved out and its slot removed before it runs, because it may submit another
        // job and so change the deque.
        auto job = std::move(first ? held_.front() : held_.back());
        first ? held_.pop_front() : held_.pop_back();
        job();
    }

    bool holding_ = false;
    std::deque<std::function<void()>> held_;
};

class ThemeBuilderFixture {
public:
    ThemeBuilderFixture()
        : kiosk(home.path() / "Kiosk"),
          service(std::make_shared<ThemeService>(
              kiosk, std::nullopt, [](const std::optional<std::string>&) {}, systemClock())),
          catalog(std::make_shared<CatalogService>(CatalogFolders::under(home.path() / "Base", kiosk))),
          library(std::make_shared<MediaLibraryService>(kiosk, systemClock())),
          tasks(held.executor()),
          model(std::make_unique<ThemeBuilderViewModel>(service, catalog, library, tasks,
                                                        std::chrono::milliseconds(50))) {}

    // Waits (bounded) for an operation to finish publishing.
    template <typename T>
    static void finish(const QFuture<T>& future) {
        // On a timeout ASSERT_TRUE records the failure and returns from this helper only; the
        // calling test goes on.
        ASSERT_TRUE(processEventsUntil([&] { return future.isFinished(); }));
    }
    template <typename T>
    static T resultOf(QFuture<T> future) {
        // EXPECT is used because the bare return inside ASSERT doesn't compile in a function that
        // returns a value.
        EXPECT_TRUE(processEventsUntil([&] { return future.isFinished(); }));
        return future.result();
    }

    std::filesystem::path folder(const std::string& theme) { return service->themeFolder(theme); }
    nlohmann::json storedJson(const std::string& theme) {
        // If no text can be read, "null" is parsed instead, which gives a JSON null rather than a
        // parse error.
        return nlohmann::json::parse(readFile(folder(theme) / "theme.json").value_or("null"));
    }
    Theme stored(const std::string& theme) { return Theme::fromJson(storedJson(theme)); }
    nlohmann::json indexJson() {
        return nlohmann::json::parse(readFile(service->indexFile()).value_or("null"));
    }
    void writeText(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        // Throwing ends the test at the failed write, instead of letting it go on without the file
        // it needs.
        if (auto failure = writeFileAtomically(file, text)) throw std::runtime_error(*failure);
    }
    std::filesystem::path png(const std::string& name) {
        const auto file = home.path() / "picked" / name;
        std::filesystem::create_directories(file.parent_path());
        writePng(file, 8, 6);
        return file;
    }
    // A theme stored and the model refreshed, with that theme selected.
    void storeAndSelect(const std::string& name, const Theme& theme, const std::string& displayName = "") {
        // The theme is created through the service, past the model, so the model has to refresh
        // before it can select it. An empty display name is passed on as none.
        service->createTheme(name, displayName.empty() ? std::optional<std::string>() : displayName, theme);
        finish(model->refresh());
        finish(model->select(name));
    }
    // The theme folder's names and theme.json's bytes.
    std::string folderState(const std::string& theme) {
        // Shows a file added, removed or renamed and any change to theme.json, but not changed
        // bytes in another file. A folder with one image might give "a.png;theme.json;" followed
        // by the JSON text.
        std::string state;
        for (const auto& entry : std::filesystem::directory_iterator(folder(theme))) {
            state += entry.path().filename().string() + ";";
        }
        return state + readFile(folder(theme) / "theme.json").value_or("");
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The executor must exist before the tasks that use it, and the model goes first,
    // while its services, the temp home and the application are still there.
    TestApplication app;
    TempHome home;
    std::filesystem::path kiosk;
    std::shared_ptr<ThemeService> service;
    std::shared_ptr<CatalogService> catalog;
    std::shared_ptr<MediaLibraryService> library;
    HeldExecutor held;
    BackgroundTask tasks;
    std::unique_ptr<ThemeBuilderViewModel> model;
};

}  // namespace mevo::testing
