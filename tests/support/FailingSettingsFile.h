#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/SettingsStore.h"

namespace mevo::testing {

// A settings-file writer a test can make fail (CI runs as root, so file permissions cannot):
// while failing, every write answers `error` and the file stays as it was.
class FailingSettingsFile {
public:
    explicit FailingSettingsFile(std::string error = "The settings file could not be written.");

    void setFailing(bool failing) { state_->failing = failing; }
    const std::string& error() const { return state_->error; }
    // Hand this to SettingsStore::open; it stays usable after this object has gone.
    SettingsStore::FileWriter writer() const;

private:
    struct State {
        std::atomic<bool> failing = false;
        std::string error;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace mevo::testing
