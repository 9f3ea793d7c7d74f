/*
 * Runs the built program as a child process in a temporary home and judges it from outside: by
 * exit code, captured output, log files, stored settings and an HTTP reply. The tests of the
 * long-running program share one order: prepare the home, start the child, poll until a known text
 * shows how far it has come, send a signal, wait for the exit and check what was gathered. Polling
 * before the signal matters, because a child stopped too early would not have written the expected
 * text. The last test runs commands that end by themselves, so it needs no signal.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/Version.h"
#include "support/BuildPaths.h"
#include "support/LoopbackClient.h"
#include "support/Eventually.h"
#include "support/ProgramProcess.h"
#include "state/SecretStore.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

pid_t startProgram(const std::filesystem::path& home, const std::vector<std::string>& args,
                   const std::filesystem::path& output) {
    return testing::startProgram(testing::programPath(), home, args, output);
}

using testing::waitForExit;

std::uint16_t freePort() { return testing::freeLoopbackPort(); }

TEST(ProgramTest, HeadlessWritesTheBannerAndExitsCleanlyOnSigterm) {
    testing::TempHome home;
    const auto output = home.path() / "output.txt";
    const pid_t pid = startProgram(home.path(), {"--headless"}, output);
    const auto logFolder = home.path() / ".local/state/Corvanta/ZEMADozozEzur";
    std::string log;
    // The result of the wait is dropped on purpose of flow: after a timeout the test still signals
    // and reaps the child, and the checks below then fail on the text read so far.
    testing::eventually(
        [&] {
            // The child makes this folder some time after its start, and a directory_iterator
            // without an error code throws when the folder is missing.
            if (std::filesystem::exists(logFolder)) {
                for (const auto& entry : std::filesystem::directory_iterator(logFolder)) log = readFile(entry.path()).value_or("");
            }
            // The checks below use the text as it was at this moment, so the banner and the
            // platform line have to be in the file by the time this line is.
            return log.find("Log file: ") != std::string::npos;
        },
        testing::kProgramStartDeadline);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid), 0) << readFile(output).value_or("");
    // The leading "] " ties the match to the end of a log line's prefix, and the newline makes the
    // banner end there.
    EXPECT_NE(log.find("] === ZEMA Kiosk Mevo started ===\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] Platform: "), std::string::npos);
    EXPECT_NE(log.find("] Log file: " + logFolder.string() + "/mevo_"), std::string::npos);
}

TEST(ProgramTest, WithoutADisplayItSaysSoAndRunsHeadless) {
    testing::TempHome home;
    const auto output = home.path() / "output.txt";
    // Without --headless the program has to arrive at that mode by itself, which needs an
    // environment where it finds no display.
    const pid_t pid = startProgram(home.path(), {}, output);
    std::string text;
    testing::eventually(
        [&] {
            text = readFile(output).value_or("");
            return text.find(std::string(kVersion) + " running") != std::string::npos;
        },
        testing::kProgramStartDeadline);
    ::kill(pid, SIGINT);
    // This run is stopped with SIGINT where the others use SIGTERM; both have to end in exit code
    // 0.
    EXPECT_EQ(waitForExit(pid), 0);
    // Read again after the exit, so that the check sees everything the child wrote and not just
    // the last poll's text.
    EXPECT_NE(readFile(output).value_or("").find("No display available: running headless."), std::string::npos);
}

TEST(ProgramTest, HeadlessServesTheKioskPortAndAnswers404) {
    testing::TempHome home;
    const auto port = freePort();
    const auto settings = AppPaths::underHome(home.path()).settingsFile();
    std::filesystem::create_directories(settings.parent_path());
    // writeFileAtomically returns something that tests true on failure, hence ASSERT_FALSE for a
    // successful write. The file must exist before the child starts, since the port comes from it.
    ASSERT_FALSE(writeFileAtomically(settings, "{\"serverPort\": " + std::to_string(port) + "}"));
    const auto output = home.path() / "output.txt";
    const pid_t pid = startProgram(home.path(), {"--headless"}, output);
    const auto ready = "SERVER listener ready on port " + std::to_string(port);
    testing::eventually([&] { return readFile(output).value_or("").find(ready) != std::string::npos; },
                        testing::kProgramStartDeadline);
    // The blank line ends the request head. The reply is asserted further down, after the child
    // has been stopped, because a failing ASSERT leaves the test at once and would leave the child
    // running.
    const auto reply = testing::exchange(port, "GET /nope HTTP/1.1\r\nHost: x\r\n\r\n");
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid), 0);
    const auto text = readFile(output).value_or("");
    ASSERT_TRUE(reply) << text;
    EXPECT_EQ(reply->status, 404);
    // An exact count: a header added to or dropped from the 404 reply fails here.
    EXPECT_EQ(reply->headers.size(), 5u);
    EXPECT_NE(text.find("CLIENT connected from 127.0.0.1:"), std::string::npos) << text;
    EXPECT_NE(text.find("REQUEST GET /nope \u2192 404 ("), std::string::npos) << text;
    // The request above was answered although advertising failed, so this error must not stop the
    // server.
    EXPECT_NE(text.find("ERROR BONJOUR advertisement unavailable: "), std::string::npos) << text;
}

TEST(ProgramTest, LaunchMovesSecretsOutOfTheSettingsAndChecksGrantedFolders) {
    testing::TempHome home;
    const auto paths = home.paths();
    const std::string token = "5d0c7a9e1b3f4e2a8c6d0e9f7a1b3c5d";
    // The entries take different paths at launch: a filled token moves to the secrets, an empty
    // one just disappears, the location code is rewritten and stored under another key, an
    // absolute folder that is missing stays, and a relative folder is dropped.
    const nlohmann::json settings = {
        {"serverAuthToken", token},
        {"vendrelToken", ""},
        {"remotePrintLocationCode", "qk01-2345-6789-abcd-efgh-jkmn-pq"},
        {"imagesFolderBookmark", (home.path() / "unmounted").string()},
        {"kioskBaseBookmark", "relative/kiosk"},
        {"serverPort", freePort()},
    };
    std::filesystem::create_directories(paths.configFolder());
    ASSERT_FALSE(writeFileAtomically(paths.settingsFile(), settings.dump(2), 0600));

    const auto output = home.path() / "output.txt";
    const pid_t pid = startProgram(home.path(), {"--headless"}, output);
    std::string text;
    testing::eventually(
        [&] {
            text = readFile(output).value_or("");
            return text.find(std::string(kVersion) + " running") != std::string::npos;
        },
        testing::kProgramStartDeadline);
    ::kill(pid, SIGTERM);
    ASSERT_EQ(waitForExit(pid), 0) << text;
    text = readFile(output).value_or("");

    const auto stored = nlohmann::json::parse(readFile(paths.settingsFile()).value());
    EXPECT_FALSE(stored.contains("serverAuthToken"));
    EXPECT_FALSE(stored.contains("vendrelToken"));
    EXPECT_FALSE(stored.contains("remotePrintLocationCode"));
    EXPECT_TRUE(stored.contains("imagesFolderBookmark"));  // only unmounted: kept
    EXPECT_FALSE(stored.contains("kioskBaseBookmark"));    // damaged: dropped
    // Opened by the test once the child has exited, so these checks read what was really stored on
    // disk.
    auto secrets = SecretStore::inFile(SecretStore::fileFor(paths));
    EXPECT_EQ(secrets->keychainLoad("serverAuthToken"), token);
    // An empty setting leaves no secret behind, not a secret with an empty value.
    EXPECT_FALSE(secrets->keychainLoad("vendrelToken"));
    // The key changes from remotePrintLocationCode to remotePrintStationCode, and the value loses
    // its dashes and becomes upper case: "qk01-2345-...-pq", six groups of four and one of two,
    // turns into 26 characters.
    EXPECT_EQ(secrets->keychainLoad("remotePrintStationCode"), "QK0123456789ABCDEFGHJKMNPQ");

    EXPECT_NE(text.find("] SECRETS using file " + SecretStore::fileFor(paths).string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] ERROR BookmarkService: failed to resolve bookmark for imagesFolderBookmark: no folder at " +
                        (home.path() / "unmounted").string()),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("] ERROR BookmarkService: failed to resolve bookmark for kioskBaseBookmark: "), std::string::npos);
    // Output and log files are searched as one text, so a secret printed to either of them fails
    // the checks.
    std::string logs = text;
    for (const auto& entry : std::filesystem::directory_iterator(paths.logDirectory())) logs += readFile(entry.path()).value_or("");
    EXPECT_EQ(logs.find(token), std::string::npos);
    EXPECT_EQ(logs.find("QK0123456789ABCDEFGHJKMNPQ"), std::string::npos);
}

TEST(ProgramTest, HelpVersionAndUnknownOptions) {
    testing::TempHome home;
    const auto output = home.path() / "output.txt";
    EXPECT_EQ(waitForExit(startProgram(home.path(), {"--version"}, output)), 0);
    // Equality and not a search: --version prints this one line and nothing else.
    EXPECT_EQ(readFile(output).value(), std::string("ZEMA Kiosk Mevo ") + kVersion + "\n");
    EXPECT_EQ(waitForExit(startProgram(home.path(), {"--help"}, output)), 0);
    const auto help = readFile(output).value();
    EXPECT_NE(help.find("--headless"), std::string::npos);
    // Where this home's files are, the default port and the dashboard.
    const auto paths = home.paths();
    // The last two entries are wrapped in std::string because a braced list in a range-for needs a
    // single element type; plain literals beside the strings would not compile.
    for (const auto& expected :
         {"Files (under MEVO_HOME " + home.path().string() + "), owner-only:\n",
          "  settings   " + paths.settingsFile().string() + "\n",
          "  logs       " + (paths.logDirectory() / "mevo_<yyyy-MM-dd>.log").string() + "\n",
          "  database   " + paths.databaseFile().string() + "\n", std::string("listens on port 8484 "),
          std::string("http://127.0.0.1:8484/dashboard")}) {
        EXPECT_NE(help.find(expected), std::string::npos) << expected << "\n" << help;
    }
    // Wrong usage exits with 2, which a caller can tell from the 0 of --help and --version.
    EXPECT_EQ(waitForExit(startProgram(home.path(), {"--bogus"}, output)), 2);
    // One link at most: a second is refused before anything starts.
    EXPECT_EQ(waitForExit(startProgram(home.path(), {"kiosk-mevo://a", "kiosk-mevo://b"}, output)), 2);
}

}  // namespace
}  // namespace mevo
