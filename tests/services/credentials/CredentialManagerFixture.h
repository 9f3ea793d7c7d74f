/*
 * Gives credential tests a real manager, settings file and main loop inside a temporary home. The
 * loop runs on its own thread, and the test thread reaches the manager by handing work to it with
 * call or post. Changes are written to the file off the loop, so the helpers that edit or scan
 * also wait for those writes before they return. Log and audit lines from the managers made here
 * gather in two lists under one mutex.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/http/HttpClient.h"
#include "services/credentials/CredentialManager.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

namespace mevo::testing {

// A credential manager over a real settings file in a throwaway home, on a main loop of
// its own; its log and audit lines are collected.
class CredentialManagerFixture : public ::testing::Test {
protected:
    // Members are built in declaration order, so loop exists before the thread that runs it. The
    // thread has to be running before makeManager, which waits for work done on the loop.
    CredentialManagerFixture() : loopThread_([this] { loop.run(); }) {
        std::filesystem::create_directories(home.path() / "Desktop");
        std::filesystem::create_directories(home.path() / "Documents");
        std::filesystem::create_directories(home.path() / "Corvanta");
        reopenSettings();
        manager = makeManager();
    }

    ~CredentialManagerFixture() override {
        // The manager has to go while the loop still runs. Stopping comes next, and joining last,
        // since destroying a joinable std::thread ends the process.
        loop.call([this] { manager.reset(); });
        loop.stop();
        loopThread_.join();
    }

    // The settings as a fresh process would read them from the file.
    void reopenSettings() {
        // The secret store is replaced first because the settings are opened on top of it. A
        // manager made earlier keeps the settings it was given, so a test must make a new one to
        // see the file reread.
        secrets = SecretStore::inFile(home.path() / "secrets.json");
        settings = AppSettings::open(home.paths(), systemClock(), secrets);
    }

    std::shared_ptr<CredentialManager> makeManager() {
        return loop.call([this] {
            auto made = CredentialManager::create(settings, loop, CredentialManager::defaultFetcher(client));
            // The callbacks are attached after create returns, so lines logged during creation do
            // not reach these lists.
            made->logger = [this](const std::string& level, const std::string& message) {
                const std::lock_guard lock(mutex_);
                logLines_.push_back(level + " " + message);
            };
            made->auditLogger = [this](const std::string& event, const std::string& message) {
                const std::lock_guard lock(mutex_);
                auditEvents_.emplace_back(event, message);
            };
            return made;
        });
    }

    // Polls a condition on the main loop until it holds (or 20 s pass).
    bool waitOnLoop(const std::function<bool()>& condition) {
        return eventually([&] { return loop.call([&] { return condition(); }); }, std::chrono::seconds(20));
    }

    // A manager belongs to the main loop, its timer too.
    void dropOnLoop(std::shared_ptr<CredentialManager>& made) {
        loop.call([&] { made.reset(); });
    }

    // Runs a scan to its end; the number of files parsed.
    int scanNow(bool force) {
        // The promise is shared with the callback so that a scan ending after the timeout still
        // has a live promise to set.
        auto done = std::make_shared<std::promise<int>>();
        auto result = done->get_future();
        loop.post([this, force, done] { manager->scan(force, [done](int parsed) { done->set_value(parsed); }); });
        if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the scan did not finish";
            return -1;
        }
        // Without this wait a test could read the settings before the scan's results were written.
        waitForWrites();
        return result.get();
    }

    template <typename F>
    auto onLoop(F&& work) {
        // What the work changed is written off the loop; the test reads it once written.
        struct Written {
            CredentialManagerFixture& fixture;
            // The destructor runs after the return value has been made, which lets a result be
            // returned and the writes still be awaited.
            ~Written() { fixture.waitForWrites(); }
        } written{*this};
        return loop.call(std::forward<F>(work));
    }

    void waitForWrites() {
        // The pointer is copied on the loop and the wait happens off it, leaving the loop free. A
        // test may have reset the manager, and then there is nothing to wait for. A manager held
        // in a test's local variable is not covered.
        if (const auto current = loop.call([this] { return manager; })) current->waitForWrites();
    }

    std::vector<std::string> logLines() const {
        const std::lock_guard lock(mutex_);
        return logLines_;
    }
    // Counts lines that contain the fragment, so two hits in one line count once.
    int logCount(const std::string& fragment) const {
        int count = 0;
        for (const auto& line : logLines()) count += line.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }
    std::vector<std::pair<std::string, std::string>> auditEvents() const {
        const std::lock_guard lock(mutex_);
        return auditEvents_;
    }
    void clearRecords() {
        const std::lock_guard lock(mutex_);
        logLines_.clear();
        auditEvents_.clear();
    }

    std::filesystem::path writeFile(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        // Scans ignore files that others may write, so the mode is set outright and does not
        // depend on the umask.
        std::filesystem::permissions(file, std::filesystem::perms(0644));
        return file;
    }

    static std::string credentialsText(const std::string& account, const std::string& location) {
        return "<credentials>\n  <rk7_account>" + account + "</rk7_account>\n  <rk7_location>" + location +
               "</rk7_location>\n</credentials>\n";
    }

    TempHome home;
    MainLoop loop;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<AppSettings> settings;
    std::shared_ptr<http::HttpClient> client = std::make_shared<http::HttpClient>();
    std::shared_ptr<CredentialManager> manager;

private:
    std::thread loopThread_;
    mutable std::mutex mutex_;
    std::vector<std::string> logLines_;
    std::vector<std::pair<std::string, std::string>> auditEvents_;
};

}  // namespace mevo::testing
