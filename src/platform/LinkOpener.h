#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/TaskThreads.h"

namespace mevo {

// Hands a link to whatever the desktop has registered for its scheme.
class LinkOpener {
public:
    // Called once, from another thread, when the opener has finished: none when the link
    // was taken, else why not.
    using Completion = std::function<void(std::optional<std::string> failure)>;

    virtual ~LinkOpener() = default;
    // None when the opener started (`done` follows later); else why it could not start, and
    // `done` is never called.
    virtual std::optional<std::string> open(const std::string& link, Completion done) = 0;
};

// Runs `program` (xdg-open) with the link as its one argument: an argument vector, no
// shell, so nothing in the link is ever read as a command. Its exit status is the outcome.
// The destructor waits for the openers still running.
class SpawnLinkOpener final : public LinkOpener {
public:
    explicit SpawnLinkOpener(std::string program = "xdg-open");

    std::optional<std::string> open(const std::string& link, Completion done) override;

private:
    const std::string program_;
    TaskThreads waiters_;
};

}  // namespace mevo
