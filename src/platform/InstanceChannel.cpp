/*
 * Lets one process own a Unix socket and take messages from later starts of the program. claim
 * takes the lock file first and only then replaces the socket; listen starts a thread on which
 * serve accepts connections and answer handles them one by one; send is the other side of the same
 * exchange. The sender closes its writing half to mark the end of a message, and the reply is one
 * short line. Apart from connecting, the waits in an exchange go through non-blocking sockets and
 * poll with a shared deadline, and an eventfd ends the listener early.
 */
#include "platform/InstanceChannel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>

#include "platform/ThreadName.h"

namespace mevo {
namespace {

using Clock = std::chrono::steady_clock;

// Both sides share these replies: send accepts nothing but an exact match with kAccepted, so a
// change here breaks the exchange with an instance that is already running.
constexpr const char* kAccepted = "ok\n";
constexpr const char* kRefused = "refused\n";
constexpr int kQueuedConnections = 16;

std::string systemError(const std::string& what, int error = errno) { return what + ": " + std::strerror(error); }

bool socketAddress(const std::filesystem::path& path, sockaddr_un& address, std::string& error) {
    address = {};
    address.sun_family = AF_UNIX;
    const auto& text = path.native();
    // `>=` keeps one byte for the terminating zero that is copied below; Linux has 108 bytes here,
    // so the longest path is 107.
    if (text.size() >= sizeof address.sun_path) {
        error = "Socket path too long (" + std::to_string(text.size()) + " bytes): " + text;
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// The folder is the first fence: made owner-only, and one of another user (or a link put in
// its place) is refused rather than used.
bool prepareFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ignored;
    // An error here is ignored because the mkdir below then fails too and reports it.
    if (!folder.parent_path().empty()) std::filesystem::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = systemError("Cannot make " + folder.string());
        return false;
    }
    struct stat info {};
    // lstat does not follow a link, so a link at this path shows up as a link and fails the folder
    // test below.
    if (::lstat(folder.c_str(), &info) != 0) {
        error = systemError("Cannot read " + folder.string());
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        error = folder.string() + " is not a folder of this user";
        return false;
    }
    // 077 covers the rights of group and others: 0755 leaves 055 and is narrowed, while 0700
    // leaves 0 and skips the chmod.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        error = systemError("Cannot make " + folder.string() + " owner-only");
        return false;
    }
    return true;
}

// Never negative, because poll takes a negative timeout as "wait for ever".
std::chrono::milliseconds remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

// Waits for `events` on `fd` until the deadline; `wake`, when given, ends the wait early.
bool waitFor(int fd, short events, Clock::time_point deadline, int wake = -1) {
    for (;;) {
        pollfd entries[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
        // The time left is worked out anew on each round, so repeated signals cannot stretch the
        // wait.
        const int ready = ::poll(entries, wake >= 0 ? 2 : 1, static_cast<int>(remaining(deadline).count()));
        if (ready < 0 && errno == EINTR) continue;
        // A wake wins even when `fd` is ready as well. An error or hang-up on `fd` counts as
        // ready, and the caller's next send or recv reports it.
        if (ready <= 0 || (wake >= 0 && entries[1].revents != 0)) return false;
        return true;
    }
}

// The kernel supplies the peer's user id, not the peer itself; a failed query counts as a
// mismatch.
bool peerIs(int fd, uid_t uid) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == uid;
}

bool sendAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would
        // end the process. The deadline holds only if `fd` is non-blocking, as it then gives
        // EAGAIN rather than waiting here.
        const auto written = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads until the peer ends its side; false past `limit` bytes, at the deadline or on a stop.
bool readAll(int fd, std::size_t limit, Clock::time_point deadline, std::string& bytes, int wake = -1) {
    char buffer[4096];
    for (;;) {
        const auto size = ::recv(fd, buffer, sizeof buffer, 0);
        if (size == 0) return true;
        if (size > 0) {
            bytes.append(buffer, static_cast<std::size_t>(size));
            // Checked after appending, so `bytes` can pass the limit by up to one buffer before
            // the read is given up. With a limit of 8192, exactly 8192 bytes pass and 8193 fail.
            if (bytes.size() > limit) return false;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN || !waitFor(fd, POLLIN, deadline, wake)) {
            return false;
        }
    }
}

}  // namespace

InstanceChannel::Claim InstanceChannel::claim(const std::filesystem::path& socketPath, Options options) {
    Claim claim;
    sockaddr_un address;
    if (!socketAddress(socketPath, address, claim.error) || !prepareFolder(socketPath.parent_path(), claim.error)) {
        return claim;
    }
    auto lockPath = socketPath;
    lockPath += ".lock";
    // The lock file is left in place for good: flock belongs to the file itself, so if it were
    // deleted and made again, two processes could each lock their own copy.
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) {
        claim.error = systemError("Cannot open " + lockPath.string());
        return claim;
    }
    // LOCK_NB makes a held lock return at once with EWOULDBLOCK, which means a live instance and
    // is not an error.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            claim.outcome = ClaimOutcome::taken;
        } else {
            claim.error = systemError("Cannot lock " + lockPath.string());
        }
        return claim;
    }
    // The lock is ours, so whatever socket is there was left by an instance that is gone.
    if (::unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
        claim.error = systemError("Cannot remove the old " + socketPath.string());
        return claim;
    }
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The order matters: until listen is called connections are refused, so none gets in before
    // the mode is 0600.
    if (!socket || ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(socket.get(), kQueuedConnections) != 0) {
        claim.error = systemError("Cannot listen on " + socketPath.string());
        return claim;
    }
    claim.outcome = ClaimOutcome::owner;
    claim.channel.reset(new InstanceChannel(socketPath, std::move(lock), std::move(socket), options));
    return claim;
}

InstanceChannel::InstanceChannel(std::filesystem::path path, FileDescriptor lock, FileDescriptor socket, Options options)
    : path_(std::move(path)),
      options_(options),
      lock_(std::move(lock)),
      socket_(std::move(socket)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

InstanceChannel::~InstanceChannel() {
    if (listener_.joinable()) {
        // Nothing reads the eventfd, so after this write it stays readable and ends both the poll
        // in serve and a read under way in answer. The destructor must not run on the listener
        // thread, which cannot join itself.
        const std::uint64_t one = 1;
        (void)!::write(wake_.get(), &one, sizeof one);
        listener_.join();
    }
    // Removed while the lock is still held, so it never takes a successor's socket with it.
    ::unlink(path_.c_str());
    socket_.reset();
    lock_.reset();
}

void InstanceChannel::listen(std::function<void(std::string)> onMessage) {
    // A second call is ignored and its callback dropped. The callback is stored before the thread
    // starts, so the thread can read it without a lock.
    if (listener_.joinable()) return;
    onMessage_ = std::move(onMessage);
    listener_ = std::thread([this] {
        nameThisThread("mevo-instance");
        serve();
    });
}

void InstanceChannel::serve() {
    for (;;) {
        pollfd entries[2] = {{socket_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the socket, so a stop is not held up by connections still in the queue.
        if (entries[1].revents != 0) return;
        // The flags are given anew because an accepted socket does not inherit them, and readAll
        // needs it non-blocking. A failed accept simply leads to the next poll.
        FileDescriptor connection(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection) answer(std::move(connection));
    }
}

// One connection at a time: messages are rare, and each wait is bounded by the timeout.
void InstanceChannel::answer(FileDescriptor connection) {
    // Another user reaching the socket anyway (a folder made wider by hand) is told nothing.
    if (!peerIs(connection.get(), options_.peerUid)) return;
    // One deadline covers both reading the message and sending the reply.
    const auto deadline = Clock::now() + options_.readTimeout;
    std::string message;
    if (!readAll(connection.get(), kMaxMessageBytes, deadline, message, wake_.get()) || message.empty()) {
        sendAll(connection.get(), kRefused, deadline);
        return;
    }
    // The handler runs before "ok" is sent, so the sender learns that it has returned, and a slow
    // handler uses up the sender's timeout. An exception must not escape it, as that would end the
    // process.
    onMessage_(std::move(message));
    sendAll(connection.get(), kAccepted, deadline);
}

InstanceChannel::Sent InstanceChannel::send(const std::filesystem::path& socketPath, const std::string& message,
                                            std::chrono::milliseconds timeout) {
    Sent sent;
    if (message.empty() || message.size() > kMaxMessageBytes) {
        sent.error = "A message must hold 1 to " + std::to_string(kMaxMessageBytes) + " bytes";
        return sent;
    }
    sockaddr_un address;
    if (!socketAddress(socketPath, address, sent.error)) return sent;
    const auto deadline = Clock::now() + timeout;
    // Left blocking at first so that connect can wait in the queue, then made non-blocking so that
    // sendAll and readAll keep to the deadline.
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) {
        sent.error = systemError("Cannot make a socket");
        return sent;
    }
    // A Unix socket's connect waits while the instance's queue is full (it is busy, or not
    // taking messages yet), for at most the send timeout.
    const auto wait = timeout.count() > 0 ? timeout : std::chrono::milliseconds(1);
    // A zero limit would mean no limit at all, hence the minimum of 1 ms. 2500 ms becomes 2 s and
    // 500 * 1000 = 500000 microseconds.
    const timeval limit{static_cast<time_t>(wait.count() / 1000), static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int connected = -1;
    do {
        connected = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        // Saved at once, because building the error text may change errno.
        const int error = errno;
        // ENOENT means there is no socket file, and ECONNREFUSED that one exists but nobody
        // listens on it. The caller can tell both from an instance that is merely busy.
        if (error == ENOENT || error == ECONNREFUSED) {
            sent.outcome = SendOutcome::nobodyListening;
            sent.error = systemError("Nothing listens on " + socketPath.string(), error);
        } else {
            sent.error = systemError("Cannot reach the running instance", error);
        }
        return sent;
    }
    ::fcntl(socket.get(), F_SETFL, ::fcntl(socket.get(), F_GETFL) | O_NONBLOCK);
    // A link may carry a token: it goes to no other user's listener.
    if (!peerIs(socket.get(), ::geteuid())) {
        sent.error = "The instance at " + socketPath.string() + " belongs to another user";
        return sent;
    }
    std::string answer;
    // The shutdown is what ends the listener's readAll; without it the listener would wait for
    // more until its own timeout. 64 bytes leave ample room for either reply.
    if (!sendAll(socket.get(), message, deadline) || ::shutdown(socket.get(), SHUT_WR) != 0 ||
        !readAll(socket.get(), 64, deadline, answer)) {
        sent.error = "The running instance did not answer";
        return sent;
    }
    // An empty answer, from a listener that closed without replying, counts as a refusal too.
    if (answer != kAccepted) {
        sent.error = "The running instance refused the message";
        return sent;
    }
    sent.outcome = SendOutcome::delivered;
    return sent;
}

}  // namespace mevo
