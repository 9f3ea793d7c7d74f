/*
 * Runs the real program as a child process, kills it while a grant is being sent, and checks that
 * a restart delivers what was pending without granting anything twice. The fixture writes the
 * settings, starts the program and sells packages over HTTP; the fake gallery remembers each id it
 * has read, even when it does not answer. Progress is followed through the program's output, and
 * its stored state is read from the settings file after it has exited. Two starts share one home
 * folder and port, which is what carries the pending grants across.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/JobRecords.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "services/cloud/EntitlementGrant.h"
#include "services/cloud/EntitlementService.h"
#include "services/credentials/CredentialSet.h"
#include "state/SettingsCatalogue.h"
#include "support/BuildPaths.h"
#include "support/FakeHttpServer.h"
#include "support/LoopbackClient.h"
#include "support/ProgramProcess.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

constexpr const char* kGrantPath = "/entitlements/newentitlement/";

// The gallery as the program meets it: while `answering` is off it reads each grant and
// never answers; then it takes each id once and answers a second sending of an id it has
// seen (the lost answer included) as the gallery does, "ledgro id already exists".
class Gallery {
public:
    Gallery() {
        server.respond("POST", kGrantPath, [this](const http::HTTPRequest& request) {
            const auto body = nlohmann::json::parse(request.body.value_or("{}"), nullptr, false);
            const std::string id = body.is_object() ? body.value("ledgroid", "") : "";
            // Requests can arrive at the same time, and looking up an id and noting it must be one
            // step, or two sendings of the same id could both appear new.
            const std::lock_guard lock(mutex);
            // The id is noted before the check of answering, so a request left without an answer
            // still counts as seen when it is sent again.
            const bool seen = !ids.insert(id).second;
            if (!answering) return testing::FakeReply::misbehaving(testing::FakeReply::Fault::stallBeforeHead);
            if (seen) return testing::FakeReply::text(200, R"({"msg":"ledgro id already exists"})", "application/json");
            // Counts only ids answered with success; a repeat has already returned above, so a
            // count over 1 would mean a double grant.
            ++recorded[id];
            return testing::FakeReply::text(200, R"({"msg":"success"})", "application/json");
        });
    }

    // Ids in order of arrival, repeats and unanswered requests included, so the list can be cut at
    // a position to separate one run from the next.
    std::vector<std::string> sentIds() const {
        std::vector<std::string> sent;
        for (const auto& recordedRequest : server.requests()) {
            sent.push_back(nlohmann::json::parse(recordedRequest.request.body.value_or("{}")).value("ledgroid", ""));
        }
        return sent;
    }

    testing::FakeHttpServer server;
    // Atomic because the test switches it while the server's handler may be reading it.
    std::atomic<bool> answering = false;
    std::mutex mutex;
    std::set<std::string> ids;
    std::map<std::string, int> recorded;
};

// Holds one home folder, port and gallery for a test and at most one running program at a time. A
// pid of -1 means that none is running, so a test must reset it after each exit.
class EntitlementRestart : public ::testing::Test {
protected:
    EntitlementRestart() {
        CredentialSet set;
        set.name = "Venue";
        set.rk7Account = "acct1";
        set.rk7Location = "LOC-0042";
        const nlohmann::json settings = {
            {"serverPort", port},
            {settings_catalogue::galleryUploadBaseURL.key, gallery.server.url("")},
            {settings_catalogue::credentialSets.key, nlohmann::json::array({toJson(set)}).dump()},
        };
        // The settings have to be on disk before the first start, because the program reads its
        // port and gallery address from them.
        std::filesystem::create_directories(paths.configFolder());
        EXPECT_FALSE(writeFileAtomically(paths.settingsFile(), settings.dump(2), 0600));
    }

    ~EntitlementRestart() override {
        // The guard matters: kill with -1 would signal every process this user may signal. It is
        // also why the tests reset pid once the program has been waited for.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            // Waiting here means the program is gone before the members, its home folder among
            // them, are destroyed.
            testing::waitForExit(pid);
        }
    }

    // Each run writes a file of its own, so no wait reads what the run before said.
    void start() {
        output = home.path() / ("output-" + std::to_string(++runs) + ".txt");
        pid = testing::startProgram(testing::programPath(), home.path(), {"--headless"}, output);
        ASSERT_TRUE(waitForOutput("SERVER listener ready on port " + std::to_string(port), 1)) << outputText();
    }

    std::string outputText() const { return readFile(output).value_or(""); }

    // Bounded: the program has 30 s to say it `count` times in all.
    bool waitForOutput(const std::string& text, int count) const {
        // 1200 rounds of 25 ms make the 30 seconds.
        for (int i = 0; i < 1200; ++i) {
            const auto all = outputText();
            int found = 0;
            // Counts from the start of the file each time, so count is a total for this run and
            // not the number of new lines since the last wait.
            for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++found;
            if (found >= count) return true;
            if (pid > 0 && ::kill(pid, 0) != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    std::optional<testing::ParsedReply> post(const std::string& target, const std::string& body) const {
        // The length is counted in bytes of the body, as HTTP requires, so the server knows where
        // the request ends.
        return testing::exchange(port, "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                           std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    // A job for the online package: no print, a counted grant of 2 and one package sold.
    void sellOnline(const std::string& code) {
        JobRequest job;
        job.code = code;
        job.currentImage = {"img-" + code, code + "_0001.jpg"};
        job.allImages = {job.currentImage};
        job.templatePath = "4x6.xml";
        // This id has to match the one in the published theme; that theme is what makes a sale of
        // it queue two grants.
        job.packageId = "ONL";
        job.kioskId = "K1";
        const auto reply = post("/jobs", job.toJson().dump());
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 201) << reply->body;
    }

    nlohmann::json storedSettings() const { return nlohmann::json::parse(readFile(paths.settingsFile()).value()); }

    std::vector<EntitlementGrant> storedPending() const {
        const auto settings = storedSettings();
        // A missing key is passed on as nullopt, so a settings file with nothing pending is a
        // normal case.
        const auto it = settings.find(EntitlementService::kPendingKey);
        auto decoded = decodeStoredGrants(it == settings.end() ? std::nullopt : std::optional<nlohmann::json>(*it));
        // A stored entry that cannot be decoded would be left out of the list, so it is reported
        // here and not mistaken for a lost grant.
        EXPECT_EQ(decoded.skipped, 0u);
        return decoded.grants;
    }

    testing::TempHome home;
    // Built from home, so it must stay declared after it.
    AppPaths paths = home.paths();
    int runs = 0;
    std::filesystem::path output;
    std::uint16_t port = testing::freeLoopbackPort();
    Gallery gallery;
    pid_t pid = -1;
};

TEST_F(EntitlementRestart, GrantsKilledWithTheProgramAreSentOnceAfterTheRestart) {
    start();
    const std::string theme =
        R"({"welcomeTitle":"Hi","primary":"#1","secondary":"#2","accent":"#3","background":"#4",)"
        R"("textOnPrimary":"#5","textOnBackground":"#6","welcomeSubtitle":"Tap",)"
        R"("packageEntitlements":{"ONL":2},"onlinePackagePlus":["ONL"]})";
    // Activated at once, because the sales below depend on this theme's package rules.
    const auto published = post("/themes/publish?name=Venue&activate=true", theme);
    ASSERT_TRUE(published);
    ASSERT_EQ(published->status, 200) << published->body;

    for (const char* code : {"A1", "B2", "C3"}) sellOnline(code);
    // Three sales at two grants each give 6.
    ASSERT_TRUE(waitForOutput("ENTITLEMENT queued", 6)) << outputText();
    // The first pass, a fold window later, hands one grant to a gallery that never answers.
    ASSERT_TRUE(gallery.server.waitForRequests(1, std::chrono::seconds(20)));
    // The only grant handed over so far; the gallery has noted its id but the program has had no
    // answer.
    const std::string inFlight = gallery.sentIds().at(0);
    // Sold while the pass is stuck on its request, so these two grants must reach the disk without
    // waiting for it: 6 + 2 = 8.
    sellOnline("E5");
    ASSERT_TRUE(waitForOutput("ENTITLEMENT queued", 8)) << outputText();
    ::kill(pid, SIGKILL);
    // A death by signal is reported as 128 plus the signal number, so this confirms that the kill
    // ended the program and not an exit of its own.
    ASSERT_EQ(testing::waitForExit(pid), 128 + SIGKILL);
    pid = -1;

    const auto kept = storedPending();
    std::set<std::string> expected;
    for (const auto& grant : kept) {
        expected.insert(grant.ledgroId);
        // Only the grant on its way may be marked as started; the other seven must still read as
        // unsent.
        EXPECT_EQ(grant.sendStarted, grant.ledgroId == inFlight) << grant.ledgroId;
    }
    ASSERT_EQ(kept.size(), 8u) << storedSettings().dump(2);
    // The set drops repeats, so a size of 8 shows that no two stored grants share an id.
    ASSERT_EQ(expected.size(), 8u);
    ASSERT_TRUE(expected.contains(inFlight));

    // Restarted, one more sale starts a pass that takes everything still pending.
    gallery.answering = true;
    // Marks where the second run's requests begin. It is taken before the start, since the program
    // could send as soon as it is up.
    const std::size_t before = gallery.server.requests().size();
    start();
    sellOnline("D4");
    // The new run has its own output file, so the count begins at zero: 8 kept grants and 2 from
    // this sale make 10.
    ASSERT_TRUE(waitForOutput("ENTITLEMENT recorded", 10)) << outputText();
    ::kill(pid, SIGTERM);
    // SIGTERM asks for an orderly exit, and waiting for it means the settings file is no longer
    // being written when it is read below.
    EXPECT_EQ(testing::waitForExit(pid), 0);
    pid = -1;

    const auto sent = gallery.sentIds();
    // Skips the requests from before the restart, since the grant in flight is rightly sent again
    // and would otherwise look like a repeat.
    std::vector<std::string> afterRestart(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
    std::set<std::string> distinct(afterRestart.begin(), afterRestart.end());
    EXPECT_EQ(distinct.size(), afterRestart.size()) << "a grant was sent twice after the restart";
    EXPECT_EQ(afterRestart.size(), 10u);
    for (const auto& id : expected) EXPECT_TRUE(distinct.contains(id)) << "lost: " << id;
    // The grant whose answer the kill lost was taken then: it is not granted again.
    EXPECT_FALSE(gallery.recorded.contains(inFlight));
    // Ten were sent and one was answered as already existing, which leaves 9 recorded as new.
    EXPECT_EQ(gallery.recorded.size(), 9u);
    for (const auto& [id, times] : gallery.recorded) EXPECT_EQ(times, 1) << id;
    EXPECT_NE(outputText().find("ledgroid=" + inFlight + " — already recorded by an earlier try"), std::string::npos)
        << outputText();

    EXPECT_TRUE(storedPending().empty());
    // The history is stored as JSON text inside a string setting, so it is parsed a second time.
    const auto history = nlohmann::json::parse(storedSettings().at(EntitlementService::kHistoryKey).get<std::string>());
    // The grant answered as already existing is in the history as well, which makes 10 and not 9.
    EXPECT_EQ(history.size(), 10u);
}

}  // namespace
}  // namespace mevo
