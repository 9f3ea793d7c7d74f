// SIGTERM to `mevo --headless` while every outside service hangs with work in flight: the
// program exits 0 while they still hang (the fakes are released only afterwards; the exit
// wait is bounded), and what shutdown cut short is neither an error nor a counted attempt.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/JobRecords.h"
#include "models/RemotePrintJob.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "services/credentials/CredentialSet.h"
#include "state/SettingsCatalogue.h"
#include "support/BuildPaths.h"
#include "support/Eventually.h"
#include "support/FakeHttpServer.h"
#include "support/FakePickupService.h"
#include "support/LoopbackClient.h"
#include "support/ProgramProcess.h"
#include "support/SqliteTool.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace catalogue = settings_catalogue;
using testing::FakeReply;

// Given both to the fake pickup service and to the program's settings; the two must agree for the
// program to poll the station the fake stands for.
constexpr const char* kStationCode = "QK0123456789ABCDEFGHJKMNPQ";
// Sent to an endpoint that never answers, so the forwards cannot drain and many are still queued
// when SIGTERM arrives.
constexpr int kForwards = 200;

// Holds the fakes, the temporary home and the child's pid. The constructor only writes the
// settings; the test starts the program itself, and the destructor cleans up if the test ends
// early.
class HeadlessShutdown : public ::testing::Test {
protected:
    // The body can use the port, paths and fakes because the member initializers below have
    // already run by then.
    HeadlessShutdown() {
        // Every outside call is read and never answered.
        for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
                 {"POST", "/api/userdata/"},
                 {"POST", "/api/image_event"},
                 {"POST", "/entitlements/newentitlement/"},
                 {"POST", "/api/heartbeat"},
                 {"HEAD", "/probe"},
                 {"GET", "/hang.jpg"}}) {
            // The stall comes before the response head: the request has been read and recorded, so
            // outsideRequests can count it, while the program is still waiting for its answer.
            outside.respond(method, path, [](const http::HTTPRequest&) {
                return FakeReply::misbehaving(FakeReply::Fault::stallBeforeHead);
            });
        }
        CredentialSet set;
        set.name = "Venue";
        set.rk7Account = "acct1";
        set.rk7Location = "LOC-0042";
        // Apart from the pickup service, each outside address here leads to the hanging fake. The
        // credential sets are JSON text stored inside a JSON string, hence the inner dump().
        const nlohmann::json settings = {
            {"serverPort", port},
            {"heartbeatEndpointURL", outside.url("/api/heartbeat")},
            {"internetProbeURL", outside.url("/probe")},
            {catalogue::galleryUploadBaseURL.key, outside.url("")},
            {catalogue::gallerySecureBaseURL.key, outside.url("")},
            {catalogue::photoFindingBaseURL.key, outside.url("")},
            {catalogue::registrationMevoURL.key, outside.url("")},
            {catalogue::credentialSets.key, nlohmann::json::array({toJson(set)}).dump()},
            {"remotePrintEnabled", true},
            {"remotePrintBaseURL", pickup.baseUrl()},
            {"remotePrintLocationCode", kStationCode},
            {"galleryKeyPassword", "0a1b2c3d"},
            {"kioskEmitSecret", "emit-secret"},
        };
        std::filesystem::create_directories(paths.configFolder());
        // writeFileAtomically returns an error value, so false means the file was written.
        EXPECT_FALSE(writeFileAtomically(paths.settingsFile(), settings.dump(2), 0600));
    }

    // Acts only when an assertion ended the test before its own exit wait. SIGKILL is used because
    // a program stuck in shutdown might not react to SIGTERM, and the wait reaps the child.
    ~HeadlessShutdown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            testing::waitForExit(pid);
        }
    }

    std::string outputText() const { return readFile(output).value_or(""); }
    bool said(const std::string& text, std::chrono::seconds deadline = std::chrono::seconds(20)) const {
        return testing::eventually([&] { return outputText().find(text) != std::string::npos; }, deadline);
    }
    // Compares the path alone, exactly, and ignores the method.
    std::size_t outsideRequests(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : outside.requests()) count += request.request.path == path ? 1 : 0;
        return count;
    }
    std::optional<testing::ParsedReply> post(const std::string& target, const std::string& body) const {
        // Content-Length is taken from the body, so the two cannot drift apart. The result is
        // empty when no reply came back, which callers check before reading the status.
        return testing::exchange(port, "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                           std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    // Declaration order matters: paths and output are built from home, so home has to precede
    // them. On teardown the destructor body runs before the members go, so the child is gone
    // before its home folder and the fakes are.
    testing::FakeHttpServer outside;
    testing::FakePickupService pickup{kStationCode};
    testing::TempHome home;
    AppPaths paths = home.paths();
    std::uint16_t port = testing::freeLoopbackPort();
    std::filesystem::path output = home.path() / "output.txt";
    pid_t pid = -1;
};

TEST_F(HeadlessShutdown, SigtermEndsTheProgramWhileEveryOutsideServiceHangs) {
    pid = testing::startProgram(testing::programPath(), home.path(), {"--headless"}, output);
    ASSERT_TRUE(said("SERVER listener ready on port " + std::to_string(port), testing::kProgramStartDeadline))
        << outputText();
    // The order for ORD-7 is offered only after this first poll. Offered earlier, it could be
    // picked up here, and the trigger below would no longer be what starts the download.
    ASSERT_TRUE(pickup.server().waitForRequests(1));  // the loop's first poll: nothing yet

    // A grant send: an online package sold, sent after its fold window.
    const auto published = post("/themes/publish?name=Venue&activate=true",
                                R"({"welcomeTitle":"Hi","primary":"#1","secondary":"#2","accent":"#3",)"
                                R"("background":"#4","textOnPrimary":"#5","textOnBackground":"#6",)"
                                R"("welcomeSubtitle":"Tap","packageEntitlements":{"ONL":2},"onlinePackagePlus":["ONL"]})");
    ASSERT_TRUE(published);
    ASSERT_EQ(published->status, 200) << published->body;
    // The package ONL is the one the theme above lists with an entitlement and as an online
    // package, which makes this sale lead to a grant send. The contact and the events below use
    // the same code AB12.
    JobRequest job;
    job.code = "AB12";
    job.currentImage = {"img-AB12", "AB12_0001.jpg"};
    job.allImages = {job.currentImage};
    job.templatePath = "4x6.xml";
    job.packageId = "ONL";
    job.kioskId = "K1";
    const auto sold = post("/jobs", job.toJson().dump());
    ASSERT_TRUE(sold);
    ASSERT_EQ(sold->status, 201) << sold->body;

    // A contact pass.
    const auto contact = post("/contacts", R"({"code":"AB12","email":"guest@example.com"})");
    ASSERT_TRUE(contact);
    // The 200 arrives although the upload endpoint hangs, so the reply does not wait for the
    // upload.
    ASSERT_EQ(contact->status, 200) << contact->body;

    // Forwards: a few in flight, the rest waiting.
    for (int i = 0; i < kForwards; ++i) {
        const auto reply = post("/events", R"({"eventType":"search","kioskId":"K1","code":"AB12"})");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
    }

    // A triggered poll in its download.
    pickup.offer(testing::oneItemOrder("ORD-7", outside.url("/hang.jpg")));
    // Only sends and never reads a reply, because the poll it starts gets stuck in the hanging
    // download and a read here could block the test. The client stays in scope until the test
    // ends.
    testing::LoopbackClient trigger(port);
    trigger.send("POST /remoteprints/trigger HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");

    // SIGTERM must not be sent before each kind of work has reached the fake; otherwise the
    // program might stop while idle and the test would show nothing. Contact, grant and download
    // are expected exactly once, while the number of forwards in flight at one time is left open.
    ASSERT_TRUE(testing::eventually([&] {
        return outsideRequests("/api/userdata/") == 1 && outsideRequests("/api/image_event") >= 1 &&
               outsideRequests("/entitlements/newentitlement/") == 1 && outsideRequests("/hang.jpg") == 1;
    })) << outputText();

    ::kill(pid, SIGTERM);
    EXPECT_EQ(testing::waitForExit(pid), 0) << outputText();
    // The child has been reaped, so its number may be reused by the system; clearing it keeps the
    // destructor from signalling a stranger.
    pid = -1;

    const auto text = outputText();
    EXPECT_EQ(text.find("ERROR CONTACT upload failed"), std::string::npos) << text;
    // Checked line by line, since the two words are only a failure when they share a line: an
    // unrelated ERROR elsewhere in the output must not trip this.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.find("ERROR") != std::string::npos && line.find("Request cancelled") != std::string::npos)
            << line;
    }
    // The first search demands the full wording with "dropped"; the later ones accept any further
    // "FORWARD shutdown". So 0 means the summary is missing, and 2 means shutdown was reported
    // again, even in other words.
    std::size_t shutdownLines = 0;
    for (auto at = text.find("FORWARD shutdown \u2014 dropped "); at != std::string::npos;
         at = text.find("FORWARD shutdown", at + 1)) {
        ++shutdownLines;
    }
    EXPECT_EQ(shutdownLines, 1u) << text;
    // Read after the exit, so the program no longer writes to the database. The tool prints one
    // line per row with columns split by a bar: "0|0" alone also shows that exactly one contact is
    // stored, still waiting and with no attempt counted.
    EXPECT_EQ(testing::sqliteQuery(paths.databaseFile(), "SELECT attempts, uploaded FROM contacts;"), "0|0\n");
}

}  // namespace
}  // namespace mevo
