#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AppPaths.h"
#include "platform/InstanceChannel.h"

namespace mevo {

// Where the instance of this home listens: in $XDG_RUNTIME_DIR when set, else in the cache
// folder's "run" (MEVO_HOME's, when set). The name carries a short hash of the data folder,
// so programs with different homes (tests run several at once) never reach each other.
std::filesystem::path instanceSocketPath(const AppPaths& paths);

// What a later start tells the instance: open a link, or show its window.
inline constexpr std::string_view kFrontMessage = "front";
std::string openLinkMessage(const std::string& link);

struct InstanceMessage {
    enum class Kind { openLink, front, unknown };
    Kind kind = Kind::unknown;
    std::string link;
};
InstanceMessage parseInstanceMessage(const std::string& message);

// Either this process becomes the instance of its home (and holds the channel), or
// `message` went to the instance already running.
struct InstanceStart {
    enum class Outcome {
        first,        // `channel` is this process's
        forwarded,    // the running instance took the message
        unreachable,  // an instance runs but did not take it (`error`)
        unavailable,  // no channel can be made here (`error`); the program runs on alone
    };
    Outcome outcome = Outcome::unavailable;
    std::unique_ptr<InstanceChannel> channel;
    std::string error;
};
InstanceStart startOrForward(const std::filesystem::path& socketPath, const std::string& message);

}  // namespace mevo
