#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Runtime.h"
#include "platform/SleepInhibitor.h"
#include "support/TempHome.h"

namespace mevo::testing {

// Stands for the login manager's lock: counts what the controller does with it.
class FakeSleepInhibitor final : public SleepInhibitor {
public:
    struct Record {
        std::atomic<bool> held{false};
        std::atomic<int> holds{0};
    };
    explicit FakeSleepInhibitor(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    bool hold(std::string&) override {
        ++record_->holds;
        record_->held = true;
        return true;
    }
    void release() override { record_->held = false; }
    bool held() const override { return record_->held; }

private:
    std::shared_ptr<Record> record_;
};

// What a test may change in how the controller runs.
struct RunningControllerOptions {
    std::shared_ptr<const Clock> clock;  // the system clock when null
    // Writes the settings file in place of the atomic write, so a test can make writes fail.
    SettingsStore::FileWriter settingsWriter;
    AppWindowHooks windowHooks;
    // The pairing centre's clock and code bytes; the program's when null.
    std::shared_ptr<const SteadyClock> pairingClock;
    PairingCenter::RandomBytes pairingRandom;
    // After the services are built and before the main loop runs (where the desktop shell is
    // built); on the test's thread.
    std::function<void(Runtime&)> beforeRun;
};

// A controller running on its main loop under a temp home with the settings given (a free
// port of its own unless they name one), the lock faked, and the watcher and diagnostics
// slowed down so that only the test's own passes run. Outside services point at loopback.
class RunningController {
public:
    // `prepare` runs on the home before the services are built.
    explicit RunningController(nlohmann::json settings = nlohmann::json::object(), AppControllerTiming timing = slowTiming(),
                               const std::function<void(const AppPaths&)>& prepare = {},
                               RunningControllerOptions options = {});
    ~RunningController();

    static AppControllerTiming slowTiming();

    // Runs `work` on the main loop with the controller and returns its result.
    template <typename F>
    auto onLoop(F&& work) {
        return runtime_->call([this, &work] { return work(runtime_->controller()); });
    }
    const AppPaths& paths() const { return runtime_->paths(); }
    std::uint16_t port() const { return port_; }
    const std::shared_ptr<FakeSleepInhibitor::Record>& inhibitor() const { return inhibitor_; }
    bool isRunning();
    Runtime& runtime() { return *runtime_; }
    // Stops the main loop and joins it (the destructor does it otherwise); once.
    void stop();
    // Whether something accepts connections on the port now.
    bool portOpen() const;

private:
    TempHome home_;
    std::uint16_t port_ = 0;
    std::shared_ptr<FakeSleepInhibitor::Record> inhibitor_ = std::make_shared<FakeSleepInhibitor::Record>();
    std::unique_ptr<Runtime> runtime_;
    std::thread loop_;
};

// Whether something accepts connections on the loopback port now.
bool loopbackPortAccepts(std::uint16_t port);

// Writes the settings file of `home` (replacing it).
void writeSettings(const AppPaths& paths, const nlohmann::json& settings);

}  // namespace mevo::testing
