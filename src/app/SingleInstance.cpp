/*
 * Decides whether this process is the first instance for its data folder or hands its message to
 * the one that is. The socket's path is derived from that folder, so starts with the same home and
 * runtime folder meet at the same socket. The messages are plain text, built and parsed here.
 */
#include "app/SingleInstance.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Crypto.h"

namespace mevo {
namespace {

constexpr std::string_view kOpenPrefix = "open ";
constexpr auto kAnswerTimeout = std::chrono::seconds(10);
// An instance that holds the lock without listening is starting or ending: asked again for
// up to five seconds.
constexpr int kAttempts = 50;
constexpr auto kAttemptPause = std::chrono::milliseconds(100);

std::filesystem::path runtimeFolder(const AppPaths& paths) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative XDG_RUNTIME_DIR is ignored, since it would name a different folder from each
    // working directory.
    if (runtime && runtime[0] == '/') return std::filesystem::path(runtime) / "zema-kiosk-mevo";
    return paths.cacheDirectory() / "run";
}

}  // namespace

std::filesystem::path instanceSocketPath(const AppPaths& paths) {
    // Resolves links and dots, so two spellings of one folder give the same socket.
    const auto data = std::filesystem::weakly_canonical(paths.supportDirectory());
    // Sixteen hex digits keep the file name at 26 characters, however long the folder's path is.
    return runtimeFolder(paths) / ("mevo-" + sha256Hex(data.string()).substr(0, 16) + ".sock");
}

std::string openLinkMessage(const std::string& link) { return std::string(kOpenPrefix) + link; }

InstanceMessage parseInstanceMessage(const std::string& message) {
    InstanceMessage parsed;
    if (message == kFrontMessage) {
        // The prefix alone, "open " with no link after it, matches neither case and leaves kind at
        // its default.
        parsed.kind = InstanceMessage::Kind::front;
    } else if (message.size() > kOpenPrefix.size() && message.starts_with(kOpenPrefix)) {
        parsed.kind = InstanceMessage::Kind::openLink;
        parsed.link = message.substr(kOpenPrefix.size());
    }
    return parsed;
}

InstanceStart startOrForward(const std::filesystem::path& socketPath, const std::string& message) {
    InstanceStart start;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Claimed anew on each attempt: if the holder has ended meanwhile, this process becomes
        // the first instance.
        auto claim = InstanceChannel::claim(socketPath);
        if (claim.outcome == InstanceChannel::ClaimOutcome::owner) {
            start.outcome = InstanceStart::Outcome::first;
            start.channel = std::move(claim.channel);
            return start;
        }
        if (claim.outcome == InstanceChannel::ClaimOutcome::failed) {
            // The outcome keeps its initial value here; only the error is filled in.
            start.error = claim.error;
            return start;
        }
        const auto sent = InstanceChannel::send(socketPath, message, kAnswerTimeout);
        start.error = sent.error;
        if (sent.outcome == InstanceChannel::SendOutcome::delivered) {
            start.outcome = InstanceStart::Outcome::forwarded;
            return start;
        }
        // A failed send is not tried again. It ends as unreachable, just as running out of
        // attempts does, with the last send's error.
        if (sent.outcome == InstanceChannel::SendOutcome::failed) break;
        std::this_thread::sleep_for(kAttemptPause);
    }
    start.outcome = InstanceStart::Outcome::unreachable;
    return start;
}

}  // namespace mevo
