/*
 * Exercises a Unix socket through which one running instance receives messages from later ones. A
 * claim makes the caller the owner or tells it that the place is taken; the owner then listens and
 * hands each accepted message to an inbox. Some tests use the channel's own send, others open a
 * raw socket to bypass the checks that send makes first. File modes, timeouts and stale sockets
 * are tested on real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <mutex>
#include <vector>

#include "platform/InstanceChannel.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using Outcome = InstanceChannel::ClaimOutcome;
using SendOutcome = InstanceChannel::SendOutcome;

// Messages as the listening thread hands them over.
class Inbox {
public:
    std::function<void(std::string)> sink() {
        // Runs on the listening thread while the test may be reading, so both sides take the same
        // lock.
        return [this](std::string message) {
            std::lock_guard lock(mutex_);
            messages_.push_back(std::move(message));
        };
    }
    // Returns a copy made under the lock, which the caller can compare without holding it.
    std::vector<std::string> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

// Uses lstat, so a link would be judged by itself and not by its target. The mask drops the file
// type and keeps the permission bits, including set-user-ID and the sticky bit.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Connects without sending anything, so a test decides what the instance gets to see. The path
// must fit into sun_path, 108 bytes on Linux.
FileDescriptor rawConnection(const std::filesystem::path& path) {
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return socket;
}

// What the instance answers a peer that sends `bytes` and ends its side.
std::string answerTo(const std::filesystem::path& path, const std::string& bytes) {
    auto socket = rawConnection(path);
    // Without MSG_NOSIGNAL, writing to a peer that has closed would kill the test process. The
    // shutdown that follows marks the end of the message while leaving the way open for the
    // answer.
    EXPECT_EQ(::send(socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    ::shutdown(socket.get(), SHUT_WR);
    std::string answer;
    char buffer[64];
    // Reads until the instance closes its side or an error occurs, so an empty result means it
    // said nothing.
    for (ssize_t size; (size = ::recv(socket.get(), buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size);
    return answer;
}

// The run folder is not created here: claim has to make it, and tests that need it earlier create
// it themselves.
class InstanceChannelTest : public ::testing::Test {
protected:
    testing::TempHome home_;
    std::filesystem::path folder_ = home_.path() / "run";
    std::filesystem::path socket_ = folder_ / "mevo-test.sock";
};

TEST_F(InstanceChannelTest, TheOwnerTakesMessagesAndALaterClaimNeverTakesItOver) {
    auto first = InstanceChannel::claim(socket_);
    ASSERT_EQ(first.outcome, Outcome::owner) << first.error;
    EXPECT_EQ(modeOf(folder_), 0700u);
    EXPECT_EQ(modeOf(socket_), 0600u);
    Inbox inbox;
    first.channel->listen(inbox.sink());

    // The first channel is still alive, so this claim gets an outcome but no channel.
    const auto second = InstanceChannel::claim(socket_);
    EXPECT_EQ(second.outcome, Outcome::taken);
    EXPECT_FALSE(second.channel);

    const auto sent = InstanceChannel::send(socket_, "open kiosk-mevo://payment?ref=R", 5s);
    EXPECT_EQ(sent.outcome, SendOutcome::delivered) << sent.error;
    EXPECT_EQ(InstanceChannel::send(socket_, "front", 5s).outcome, SendOutcome::delivered);
    // Read straight after sending, with no waiting: delivered must mean that the message has
    // already reached the sink.
    EXPECT_EQ(inbox.messages(), (std::vector<std::string>{"open kiosk-mevo://payment?ref=R", "front"}));

    first.channel.reset();
    EXPECT_FALSE(std::filesystem::exists(socket_)) << "a stopped instance takes its socket with it";
    EXPECT_EQ(InstanceChannel::send(socket_, "front", 5s).outcome, SendOutcome::nobodyListening);
    // This channel is a temporary and gives its claim up again at the end of the statement.
    EXPECT_EQ(InstanceChannel::claim(socket_).outcome, Outcome::owner) << "the lock went with the instance";
}

TEST_F(InstanceChannelTest, ASocketLeftByAnInstanceThatIsGoneIsReplaced) {
    std::filesystem::create_directories(folder_);
    {
        // Bound and closed without removing the file, as a killed instance leaves it.
        FileDescriptor stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket_.c_str());
        // Bound but never listening; closing the descriptor leaves the file in place.
        ASSERT_EQ(::bind(stale.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ASSERT_TRUE(std::filesystem::is_socket(socket_));
    // The file exists but the connection is refused, which must count as nobody listening and not
    // as a failure.
    EXPECT_EQ(InstanceChannel::send(socket_, "front", 5s).outcome, SendOutcome::nobodyListening);

    // Binding to a path that exists fails, so the claim has to remove the old socket first.
    auto claim = InstanceChannel::claim(socket_);
    ASSERT_EQ(claim.outcome, Outcome::owner) << claim.error;
    Inbox inbox;
    claim.channel->listen(inbox.sink());
    EXPECT_EQ(InstanceChannel::send(socket_, "front", 5s).outcome, SendOutcome::delivered);
    EXPECT_EQ(inbox.messages(), std::vector<std::string>{"front"});
}

TEST_F(InstanceChannelTest, MessagesUpTo8KiBPassAndLongerOrEmptyOnesAreRefused) {
    auto claim = InstanceChannel::claim(socket_);
    ASSERT_EQ(claim.outcome, Outcome::owner) << claim.error;
    Inbox inbox;
    claim.channel->listen(inbox.sink());
    // The limit itself is still allowed; one byte more is the first length to be refused.
    const std::string largest(InstanceChannel::kMaxMessageBytes, 'x');
    const std::string tooLong(InstanceChannel::kMaxMessageBytes + 1, 'x');

    EXPECT_EQ(InstanceChannel::send(socket_, largest, 5s).outcome, SendOutcome::delivered);
    for (const auto& message : {tooLong, std::string()}) {
        // Here the sender's own check reports the failure; the raw peer below tests the check on
        // the receiving side.
        EXPECT_EQ(InstanceChannel::send(socket_, message, 5s).outcome, SendOutcome::failed) << message.size();
        // A peer that does not check first is refused by the instance.
        EXPECT_EQ(answerTo(socket_, message), "refused\n") << message.size();
    }
    EXPECT_EQ(answerTo(socket_, "front"), "ok\n");
    // The refused messages left no trace, and the instance went on serving after them.
    EXPECT_EQ(inbox.messages(), (std::vector<std::string>{largest, "front"}));
}

TEST_F(InstanceChannelTest, APeerOfAnotherUserIsToldNothing) {
    InstanceChannel::Options options;
    // The test cannot change its own user, so it makes the channel expect a different one; its own
    // connections then count as foreign.
    options.peerUid = ::geteuid() + 1;
    auto claim = InstanceChannel::claim(socket_, options);
    ASSERT_EQ(claim.outcome, Outcome::owner) << claim.error;
    Inbox inbox;
    claim.channel->listen(inbox.sink());
    // The connection closes without even the "refused" that a bad message from the right user
    // gets.
    EXPECT_EQ(answerTo(socket_, "front"), "");
    // The sender did connect but got no answer, so this is a failure and not nobodyListening.
    EXPECT_EQ(InstanceChannel::send(socket_, "front", 5s).outcome, SendOutcome::failed);
    EXPECT_TRUE(inbox.messages().empty());
}

TEST_F(InstanceChannelTest, APeerThatNeverFinishesHoldsTheInstanceOnlyUntilTheTimeout) {
    InstanceChannel::Options options;
    options.readTimeout = 200ms;
    auto claim = InstanceChannel::claim(socket_, options);
    ASSERT_EQ(claim.outcome, Outcome::owner) << claim.error;
    Inbox inbox;
    claim.channel->listen(inbox.sink());
    // Stays open and never shuts down its side, so the instance cannot know whether more is coming
    // after "fro".
    const auto silent = rawConnection(socket_);
    ASSERT_EQ(::send(silent.get(), "fro", 3, MSG_NOSIGNAL), 3);
    // This sender waits up to 5 s, well beyond the 200 ms read timeout, so its turn comes once the
    // silent peer is dropped.
    EXPECT_EQ(InstanceChannel::send(socket_, "front", 5s).outcome, SendOutcome::delivered);
    EXPECT_EQ(inbox.messages(), std::vector<std::string>{"front"}) << "the unfinished message is never handed on";
}

TEST_F(InstanceChannelTest, AWideFolderIsNarrowedAndAnotherUsersFolderRefused) {
    std::filesystem::create_directories(folder_);
    ::chmod(folder_.c_str(), 0777);
    {
        // The chmod above sets 0777 regardless of the umask. The inner scope releases this claim
        // at its end; otherwise the second one would find the place taken.
        auto claim = InstanceChannel::claim(socket_);
        ASSERT_EQ(claim.outcome, Outcome::owner) << claim.error;
        EXPECT_EQ(modeOf(folder_), 0700u);
    }
    // The group value of -1 leaves the group unchanged. Ordinary users are refused here, and the
    // test is then skipped.
    if (::chown(folder_.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "only a privileged user can give a folder away";
    }
    // Changing the mode is no answer to a foreign owner, who could widen it again, so the claim
    // must fail.
    const auto claim = InstanceChannel::claim(socket_);
    EXPECT_EQ(claim.outcome, Outcome::failed);
    EXPECT_NE(claim.error.find("is not a folder of this user"), std::string::npos) << claim.error;
}

TEST_F(InstanceChannelTest, APathTooLongForASocketFailsWithItsReason) {
    // The 120-character folder name alone exceeds the 108 bytes that Linux allows for a socket
    // address.
    const auto deep = folder_ / std::string(120, 'd') / "mevo.sock";
    const auto claim = InstanceChannel::claim(deep);
    EXPECT_EQ(claim.outcome, Outcome::failed);
    EXPECT_NE(claim.error.find("Socket path too long"), std::string::npos) << claim.error;
    // Sending fails outright as well: with no valid address, nothing can be said about a listener.
    EXPECT_EQ(InstanceChannel::send(deep, "front", 1s).outcome, SendOutcome::failed);
}

}  // namespace
}  // namespace mevo
