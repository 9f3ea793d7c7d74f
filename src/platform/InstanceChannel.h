#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <thread>

#include "platform/FileDescriptor.h"

namespace mevo {

// How one program instance takes messages from later starts of the same program: an
// owner-only Unix stream socket in an owner-only folder. Whoever holds the lock file beside
// the socket is the instance; the lock goes with its process, so a socket left by a killed
// one is replaced, and a live one is never taken over. A message is at most kMaxMessageBytes;
// the sender writes it, ends its side and waits for "ok".
class InstanceChannel {
public:
    static constexpr std::size_t kMaxMessageBytes = 8 * 1024;

    struct Options {
        uid_t peerUid = ::geteuid();  // the only user whose messages are taken
        std::chrono::milliseconds readTimeout{5000};
    };

    enum class ClaimOutcome { owner, taken, failed };
    struct Claim {
        ClaimOutcome outcome = ClaimOutcome::failed;
        std::unique_ptr<InstanceChannel> channel;  // with owner
        std::string error;                          // with failed
    };
    // Makes the socket's folder (0700) when missing, then takes the lock and binds the socket
    // (0600) or finds the lock held by a running instance.
    static Claim claim(const std::filesystem::path& socketPath, Options options);
    static Claim claim(const std::filesystem::path& socketPath) { return claim(socketPath, Options()); }

    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;
    // Stops listening, removes the socket and gives up the lock.
    ~InstanceChannel();

    // Starts the listening thread; each whole message of the right user goes to `onMessage`
    // on that thread, one at a time. Connections wait in the socket's queue until then.
    void listen(std::function<void(std::string)> onMessage);

    const std::filesystem::path& path() const { return path_; }

    enum class SendOutcome { delivered, nobodyListening, failed };
    struct Sent {
        SendOutcome outcome = SendOutcome::failed;
        std::string error;
    };
    // Hands `message` to the instance listening at `socketPath`, waiting at most `timeout`
    // for connection and answer. Only an instance of the same user is told anything.
    static Sent send(const std::filesystem::path& socketPath, const std::string& message,
                     std::chrono::milliseconds timeout);

private:
    InstanceChannel(std::filesystem::path path, FileDescriptor lock, FileDescriptor socket, Options options);
    void serve();
    void answer(FileDescriptor connection);

    const std::filesystem::path path_;
    const Options options_;
    FileDescriptor lock_;
    FileDescriptor socket_;
    FileDescriptor wake_;  // eventfd: stop listening
    std::function<void(std::string)> onMessage_;
    std::thread listener_;
};

}  // namespace mevo
