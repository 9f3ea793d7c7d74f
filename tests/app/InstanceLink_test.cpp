/*
 * Runs several copies of the real program on one home to check that a single instance serves and
 * that payment links given to later starts reach it. PaymentHome prepares the settings and a
 * waiting payment before any process exists. The tests then start an instance, wait until it is
 * ready, start further copies that must exit on their own, and read the payment back over HTTP.
 * After SIGTERM the collected logs show how many launches really took place and that the token was
 * never written.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>

#include <nlohmann/json.hpp>

#include "app/SingleInstance.h"
#include "models/PaymentSession.h"
#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "support/BuildPaths.h"
#include "support/Eventually.h"
#include "support/LoopbackClient.h"
#include "support/ProgramProcess.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// Written to the settings and repeated in the links. It is unusual enough that finding it in a log
// can only mean it was leaked there.
constexpr const char* kLinkToken = "t0k3n-of-the-payment-app-Zq81";

// A home whose payment application token is known and whose payment "R" waits for its
// result, as after a charge handed to the payment application.
struct PaymentHome {
    testing::TempHome home;
    AppPaths paths = home.paths();
    std::uint16_t port = testing::freeLoopbackPort();

    PaymentHome() {
        std::filesystem::create_directories(paths.configFolder());
        const nlohmann::json settings = {{"serverPort", port}, {"vendrelToken", kLinkToken}};
        EXPECT_FALSE(writeFileAtomically(paths.settingsFile(), settings.dump(), 0600));
        PaymentSession session;
        session.ref = "R";
        session.kioskId = "K1";
        session.amountCents = 1500;
        session.currency = "USD";
        // Seconds since the epoch, so the session looks freshly created and not left over from
        // long ago.
        session.createdAt = static_cast<double>(std::time(nullptr));
        std::filesystem::create_directories(paths.supportDirectory());
        // The map key, the session's ref and the ref in the links have to be the same "R" for a
        // result to find its payment.
        EXPECT_FALSE(writeFileAtomically(paths.supportDirectory() / "payment_sessions.json",
                                         writePaymentSessions({{"R", session}}), 0600));
    }

    // Copies started from one PaymentHome share its home folder, which is how they meet the same
    // instance. Separate output names keep their texts apart, and the names must end in .txt for
    // everythingLogged to include them.
    pid_t start(const std::vector<std::string>& args, const std::string& outputName) const {
        return testing::startProgram(testing::programPath(), home.path(), args, home.path() / outputName);
    }
    std::string output(const std::string& name = "instance.txt") const {
        return readFile(home.path() / name).value_or("");
    }
    // Everything the program wrote: its output and its log files.
    std::string everythingLogged() const {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
            if (entry.path().extension() == ".txt") text += readFile(entry.path()).value_or("");
        }
        // Iterating a folder that does not exist would throw, so the log folder is checked first.
        if (std::filesystem::exists(paths.logDirectory())) {
            for (const auto& entry : std::filesystem::directory_iterator(paths.logDirectory())) {
                text += readFile(entry.path()).value_or("");
            }
        }
        return text;
    }
    // Looks in instance.txt only, so the serving instance must be started with that output name.
    bool eventuallyLogs(const std::string& line) const {
        return testing::eventually([&] { return output().find(line) != std::string::npos; }, testing::kProgramStartDeadline);
    }
    std::string paymentStatus() const {
        const auto reply = testing::exchange(port, "GET /payments/R HTTP/1.1\r\nHost: x\r\n\r\n");
        // A text that equals no expected status, so a failed request shows up as itself in the
        // failure message.
        if (!reply || reply->status != 200) return "no reply";
        return nlohmann::json::parse(reply->body).value("status", "");
    }
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(InstanceLinkTest, APaymentResultReachesTheRunningInstanceAndOtherSchemesChangeNothing) {
    PaymentHome home;
    const pid_t instance = home.start({"--headless"}, "instance.txt");
    // The links must wait for this line. A copy started with a link while no instance is running
    // becomes the instance itself, as the next test shows, and would not exit.
    ASSERT_TRUE(home.eventuallyLogs("SERVER listener ready on port " + std::to_string(home.port))) << home.output();

    // These links differ from a valid one in the scheme alone, having the right reference and
    // token. Their status is "declined", so any trace of them can be told from the paid link that
    // follows.
    const std::string query = std::string("://payment?ref=R&status=declined&token=") + kLinkToken;
    // Three near misses: the right name in other letter case, a different scheme, and the right
    // name with one letter more.
    for (const auto& ignored : {"Kiosk-Mevo" + query, "http" + query, "kiosk-mevox" + query}) {
        EXPECT_EQ(testing::waitForExit(home.start({ignored}, "ignored.txt")), 0) << ignored;
    }
    const auto paid = std::string("kiosk-mevo://payment?ref=R&status=paid&token=") + kLinkToken;
    // The copy that carries the link just exits with 0; the effect is looked for in the log of the
    // running instance.
    EXPECT_EQ(testing::waitForExit(home.start({paid}, "link.txt")), 0) << home.output("link.txt");
    EXPECT_TRUE(home.eventuallyLogs("PAYMENT R \u2192 paid")) << home.output();
    EXPECT_EQ(home.paymentStatus(), "paid");

    ::kill(instance, SIGTERM);
    // The logs are read only after this exit, so lines written during shutdown are covered as
    // well.
    EXPECT_EQ(testing::waitForExit(instance), 0);
    const auto logged = home.everythingLogged();
    // Links of other schemes were dropped before they reached the payment: no line, no result.
    EXPECT_EQ(logged.find("declined"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("ref R (status"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(kLinkToken), std::string::npos) << logged;
    // The banner is counted across the output of all copies and the log files; a second one would
    // mean that a link-carrying copy had gone through a launch of its own.
    EXPECT_EQ(occurrences(logged, "=== ZEMA Kiosk Mevo started ==="), 1u) << logged;
}

TEST(InstanceLinkTest, AStaleSocketIsReplacedTheStartLinkWaitsForLaunchAndASecondStartServesNothing) {
    PaymentHome home;
    const auto socketPath = instanceSocketPath(home.paths);
    // bind creates the socket file but not its folder.
    std::filesystem::create_directories(socketPath.parent_path());
    {
        // What a killed instance leaves: the socket file, nobody listening, no lock held.
        FileDescriptor stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less, which leaves room for the terminating zero that strcpy writes into the
        // fixed-size array.
        ASSERT_LT(socketPath.native().size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, socketPath.c_str());
        // bind leaves a file on disk that closing the descriptor does not remove, so after this
        // block the path exists with nobody behind it.
        ASSERT_EQ(::bind(stale.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }

    // Started with a link and no instance running: it becomes the instance and settles the
    // payment once launch has finished.
    const auto paid = std::string("kiosk-mevo://result?ref=R&status=paid&last4=4242&token=") + kLinkToken;
    const pid_t instance = home.start({paid}, "instance.txt");
    ASSERT_TRUE(home.eventuallyLogs("SERVER listener ready on port " + std::to_string(home.port))) << home.output();
    // The last4 value of the link appears in the line after an ellipsis character, here 4242.
    EXPECT_TRUE(home.eventuallyLogs("PAYMENT R \u2192 paid (\u20264242)")) << home.output();

    // A plain start and a headless one must behave alike: find the running instance, exit with 0
    // and print nothing.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--headless"}}) {
        EXPECT_EQ(testing::waitForExit(home.start(args, "second.txt")), 0) << home.output("second.txt");
        EXPECT_EQ(home.output("second.txt"), "") << "a second start says nothing and serves nothing";
    }
    EXPECT_EQ(home.paymentStatus(), "paid") << "the first instance still serves";

    ::kill(instance, SIGTERM);
    EXPECT_EQ(testing::waitForExit(instance), 0);
    const auto logged = home.everythingLogged();
    EXPECT_EQ(occurrences(logged, "=== ZEMA Kiosk Mevo started ==="), 1u) << logged;
    EXPECT_EQ(logged.find(kLinkToken), std::string::npos) << logged;
    // The path held the stale file at first and the instance's own socket later, so its absence
    // shows that the stop removed it.
    EXPECT_FALSE(std::filesystem::exists(socketPath)) << "a clean stop takes the socket with it";
}

}  // namespace
}  // namespace mevo
