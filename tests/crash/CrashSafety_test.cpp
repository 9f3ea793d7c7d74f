#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/HeroAndDomainRecords.h"
#include "models/JobRecords.h"
#include "models/KioskEvent.h"
#include "models/OrderRecords.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsStore.h"
#include "services/jobs/JobFolderLayout.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "support/BuildPaths.h"
#include "support/LoopbackClient.h"
#include "support/ProgramProcess.h"
#include "support/SqliteTool.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "support/XmlLint.h"

// The server is killed with SIGKILL at a random moment while kiosks send it work, then started
// again on the same home. Whatever it acknowledged before dying must still be there, whole.
namespace mevo {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 20;
constexpr const char* kPhotoFolder = "2026-12-16";
constexpr const char* kPhotoName = "CRASH1_0001.jpg";

std::string post(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: mevo\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A killed server refuses or resets: that request simply was not acknowledged.
std::optional<testing::ParsedReply> exchangeOrNone(std::uint16_t port, const std::string& request) {
    try {
        return testing::exchange(port, request);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What the server answered with success before it was killed; filled by the kiosk threads.
struct Acknowledged {
    std::mutex lock;
    std::vector<std::string> jobIds;      // of POST /jobs and of every order's jobs
    std::vector<std::string> orderIds;
    std::vector<std::string> eventDetails;
    std::vector<std::string> contactEmails;
    std::int64_t domainHits = 0;
};

class CrashSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        port = testing::freeLoopbackPort();
        fs::create_directories(paths().configFolder());
        ASSERT_FALSE(writeFileAtomically(paths().settingsFile(), "{\"serverPort\": " + std::to_string(port) + "}", 0600));
        photo = paths().defaultImagesFolder() / kPhotoFolder / kPhotoName;
        testing::writeJpeg(photo, 64, 48);
    }

    AppPaths paths() const { return home.paths(); }
    fs::path pendingJobs() const { return paths().defaultBaseFolder() / "Jobs" / "Pending"; }

    bool waitUntilServing() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (exchangeOrNone(port, "GET /status HTTP/1.1\r\nHost: mevo\r\n\r\n")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // One kiosk's stream of requests of one kind, until `stop`; counts what was acknowledged.
    void jobsKiosk(int round, const std::atomic<bool>& stop) {
        for (int n = 0; !stop && n < 10000; ++n) {
            if (n % 3 == 2) {
                OrderRequest order;
                order.code = "CRASH1";
                order.kioskId = "crash-kiosk";
                for (int i = 0; i < 2; ++i) {
                    OrderItem item;
                    item.packageId = "P" + std::to_string(i);
                    item.imageId = "0123456789ab";
                    order.items.push_back(item);
                }
                const auto reply = exchangeOrNone(port, post("/orders", order.toJson().dump()));
                if (!reply || reply->status != 201) continue;
                const auto response = OrderResponse::fromJson(nlohmann::json::parse(reply->body));
                std::lock_guard guard(acknowledged.lock);
                acknowledged.orderIds.push_back(response.orderId);
                for (const auto& job : response.jobs) acknowledged.jobIds.push_back(job.jobId);
                continue;
            }
            JobRequest job;
            job.code = "CRASH1";
            job.currentImage = {"0123456789ab", std::string(kPhotoFolder) + "/" + kPhotoName};
            job.allImages = {job.currentImage};
            job.packageId = "P" + std::to_string(round);
            job.kioskId = "crash-kiosk";
            const auto reply = exchangeOrNone(port, post("/jobs", job.toJson().dump()));
            if (!reply || reply->status != 201) continue;
            const auto response = JobResponse::fromJson(nlohmann::json::parse(reply->body));
            std::lock_guard guard(acknowledged.lock);
            acknowledged.jobIds.push_back(response.jobId);
        }
    }

    void eventsKiosk(int round, const std::atomic<bool>& stop) {
        for (int n = 0; !stop && n < 10000; ++n) {
            const std::string detail = "crash-" + std::to_string(round) + "-" + std::to_string(n);
            auto batch = nlohmann::json::array();
            for (int i = 0; i < 3; ++i) {
                KioskEvent event;
                event.eventType = i == 0 ? "search" : "image_view";
                event.kioskId = "crash-kiosk";
                event.sessionId = "S" + detail;
                event.code = "CRASH1";
                event.detail = detail + "-" + std::to_string(i);
                batch.push_back(event.toJson());
            }
            const auto reply = exchangeOrNone(port, post("/events", batch.dump()));
            if (!reply || reply->status != 200) continue;
            std::lock_guard guard(acknowledged.lock);
            for (int i = 0; i < 3; ++i) acknowledged.eventDetails.push_back(detail + "-" + std::to_string(i));
        }
    }

    void contactsKiosk(int round, const std::atomic<bool>& stop) {
        for (int n = 0; !stop && n < 10000; ++n) {
            const std::string email = "guest-" + std::to_string(round) + "-" + std::to_string(n) + "@example.com";
            const nlohmann::json contact = {{"code", "CRASH1"}, {"email", email}, {"kioskId", "crash-kiosk"}};
            const auto reply = exchangeOrNone(port, post("/contacts", contact.dump()));
            if (!reply || reply->status != 200) continue;
            std::lock_guard guard(acknowledged.lock);
            acknowledged.contactEmails.push_back(email);
        }
    }

    void settingsKiosk(const std::atomic<bool>& stop) {
        for (int n = 0; !stop && n < 10000; ++n) {
            const auto reply = exchangeOrNone(port, post("/domain-hit", DomainHitRequest{"@gmail.com"}.toJson().dump()));
            if (!reply || reply->status != 200) continue;
            std::lock_guard guard(acknowledged.lock);
            ++acknowledged.domainHits;
        }
    }

    void expectEverythingAcknowledgedIsWhole(int round) {
        SCOPED_TRACE("after kill " + std::to_string(round));
        std::lock_guard guard(acknowledged.lock);
        const auto photoBytes = readFile(photo);
        // Earlier rounds' folders were checked when they were new; the database checks below
        // cover every round.
        for (std::size_t i = checkedJobs; i < acknowledged.jobIds.size(); ++i) {
            const auto& jobId = acknowledged.jobIds[i];
            const auto folder = pendingJobs() / jobFolderName(jobId);
            std::string complaint;
            EXPECT_TRUE(testing::xmllintAccepts(folder / "job.xml", &complaint)) << jobId << ": " << complaint;
        }
        // Jobs of POST /jobs list the photo: its copy must be whole.
        std::size_t withPhoto = 0;
        for (const auto& entry : fs::directory_iterator(pendingJobs())) {
            const auto copy = entry.path() / "Images" / mirroredImagePath(paths().defaultImagesFolder(),
                                                                       std::string(kPhotoFolder) + "/" + kPhotoName);
            if (!fs::exists(entry.path() / "job.xml") || !fs::exists(copy)) continue;
            ++withPhoto;
            EXPECT_EQ(readFile(copy), photoBytes) << entry.path();
        }
        checkedJobs = acknowledged.jobIds.size();
        if (round == kRounds) EXPECT_GT(withPhoto, 0u) << "no job was acknowledged at all";

        const auto database = paths().databaseFile();
        EXPECT_EQ(testing::sqliteQuery(database, "PRAGMA integrity_check;"), "ok\n");
        const auto stored = [&](const std::string& sql) {
            std::set<std::string> values;
            std::string text = testing::sqliteQuery(database, sql);
            for (std::size_t at = 0; at < text.size();) {
                const auto end = text.find('\n', at);
                values.insert(text.substr(at, end - at));
                at = end == std::string::npos ? text.size() : end + 1;
            }
            return values;
        };
        const auto jobRows = stored("SELECT job_id FROM print_jobs;");
        for (const auto& jobId : acknowledged.jobIds) EXPECT_TRUE(jobRows.count(jobId)) << "job row " << jobId;
        const auto orderRows = stored("SELECT order_id FROM orders;");
        for (const auto& orderId : acknowledged.orderIds) EXPECT_TRUE(orderRows.count(orderId)) << "order " << orderId;
        const auto eventRows = stored("SELECT detail FROM kiosk_events;");
        for (const auto& detail : acknowledged.eventDetails) EXPECT_TRUE(eventRows.count(detail)) << "event " << detail;
        const auto contactRows = stored("SELECT email FROM contacts;");
        for (const auto& email : acknowledged.contactEmails) EXPECT_TRUE(contactRows.count(email)) << "contact " << email;

        const auto settingsText = readFile(paths().settingsFile());
        ASSERT_TRUE(settingsText);
        EXPECT_TRUE(nlohmann::json::accept(*settingsText)) << *settingsText;
        AppSettings settings(SettingsStore::open(paths().settingsFile()).store, paths());
        const auto counts = settings.domainHitCounts();
        const auto gmail = counts.find("@gmail.com");
        EXPECT_GE(gmail == counts.end() ? 0 : gmail->second, acknowledged.domainHits);
        if (const auto secrets = readFile(SecretStore::fileFor(paths()))) {
            EXPECT_TRUE(nlohmann::json::accept(*secrets));
        }
    }

    testing::TempHome home;
    std::uint16_t port = 0;
    fs::path photo;
    Acknowledged acknowledged;
    std::size_t checkedJobs = 0;
};

TEST_F(CrashSafetyTest, NothingAcknowledgedIsLostWhenTheServerIsKilled) {
    std::random_device device;
    const char* given = std::getenv("MEVO_CRASH_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : device();
    std::cout << "crash test seed " << seed << " (set MEVO_CRASH_SEED to replay)" << std::endl;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(50, 1500);

    const auto output = home.path() / "output.txt";
    for (int round = 1; round <= kRounds; ++round) {
        const pid_t pid = testing::startProgram(testing::programPath(), home.path(), {"--headless"}, output);
        ASSERT_TRUE(waitUntilServing()) << "round " << round << ": " << readFile(output).value_or("");

        std::atomic<bool> stop = false;
        std::vector<std::thread> kiosks;
        kiosks.emplace_back([&] { jobsKiosk(round, stop); });
        kiosks.emplace_back([&] { jobsKiosk(round, stop); });
        kiosks.emplace_back([&] { eventsKiosk(round, stop); });
        kiosks.emplace_back([&] { contactsKiosk(round, stop); });
        kiosks.emplace_back([&] { settingsKiosk(stop); });

        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        ::kill(pid, SIGKILL);
        EXPECT_EQ(testing::waitForExit(pid), 128 + SIGKILL);
        stop = true;
        for (auto& kiosk : kiosks) kiosk.join();

        expectEverythingAcknowledgedIsWhole(round);
        if (round == kRounds) {
            std::cout << "acknowledged over " << kRounds << " kills: " << acknowledged.jobIds.size() << " jobs, "
                      << acknowledged.orderIds.size() << " orders, " << acknowledged.eventDetails.size() << " events, "
                      << acknowledged.contactEmails.size() << " contacts, " << acknowledged.domainHits
                      << " domain uses" << std::endl;
        }
        if (HasFailure()) {
            std::cout << "server output of the failing round:\n" << readFile(output).value_or("") << std::endl;
            return;
        }
    }
}

}  // namespace
}  // namespace mevo
