#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/LinkOpener.h"

namespace mevo::testing {

// Records the links it is given instead of handing them to the desktop. It "starts" unless
// told `cannotStart`; a started open finishes at once, failing with `laterFailure` when set.
class FakeLinkOpener final : public LinkOpener {
public:
    std::optional<std::string> open(const std::string& link, Completion done) override {
        std::optional<std::string> startFailure;
        std::optional<std::string> laterFailure;
        {
            std::lock_guard lock(mutex_);
            links_.push_back(link);
            startFailure = cannotStart_;
            laterFailure = laterFailure_;
        }
        if (startFailure) return startFailure;
        if (done) done(laterFailure);
        return std::nullopt;
    }

    void cannotStart(std::optional<std::string> why) {
        std::lock_guard lock(mutex_);
        cannotStart_ = std::move(why);
    }
    void failLater(std::optional<std::string> why) {
        std::lock_guard lock(mutex_);
        laterFailure_ = std::move(why);
    }
    std::vector<std::string> links() const {
        std::lock_guard lock(mutex_);
        return links_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> links_;
    std::optional<std::string> cannotStart_;
    std::optional<std::string> laterFailure_;
};

}  // namespace mevo::testing
