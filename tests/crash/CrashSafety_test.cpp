/*
 * Runs rounds of start, load, SIGKILL and check on one home folder. Kiosk threads send jobs,
 * orders, events, contacts and domain hits, and note under a shared lock only what the server
 * answered with success. After the kill the threads are joined, then files, database and settings
 * are compared with those notes. Leftover temp files and unfinished jobs are made to look old, and
 * the next launch must have removed them by the time it answers. The notes build up over all
 * rounds, so later kills also test what earlier ones left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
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

// Each round is one launch and one kill. The last number also triggers the check that some images
// were examined at all.
constexpr int kRounds = 20;
constexpr int kEventKiosks = 6;
constexpr const char* kPhotoFolder = "2026-12-16";
// Plain jobs copy the first two as they are; jobs with edits write the guest's edits into the
// third, in the images folder and in the job's copy.
constexpr const char* kPhotoNames[] = {"CRASH1_0001.jpg", "CRASH1_0002.jpg", "CRASH1_0003.jpg"};
// An index into kPhotoNames. This is the one photo whose content may change during the test, so it
// is checked for being whole and not for being equal.
constexpr std::size_t kEditedPhoto = 2;
// The settings writers, one counted mail domain each, at the same time.
constexpr const char* kDomains[] = {"@gmail.com", "@yahoo.com"};

std::string post(const std::string& path, const std::string& body) {
    // Content-Length counts the bytes of the body as sent. No Connection header is given, so the
    // exchange must not count on the server closing.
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

// A job folder's image: its path below the folder, and whether it must equal its photo byte
// for byte (edited copies differ from any photo once a later job edits it again).
struct ExpectedImage {
    std::string path;
    // An index into the fixture's photos, which also serves for the bytes read from them.
    std::size_t photo;
    bool exact;
};

// A JPEG cut short or torn loses its end marker or its header.
bool isWholeJpeg(const std::optional<std::string>& bytes) {
    // A JPEG starts with FF D8 and ends with FF D9. A file that could not be read has no value and
    // counts as not whole. Only the two ends are looked at, so damage in between is left to the
    // byte comparisons of unedited copies.
    return bytes && bytes->size() > 4 && bytes->compare(0, 2, "\xFF\xD8") == 0 &&
           bytes->compare(bytes->size() - 2, 2, "\xFF\xD9") == 0;
}

// What the server answered with success before it was killed; filled by the kiosk threads.
struct Acknowledged {
    // Guards every member below. Kiosk threads take it after a reply has come, never during the
    // exchange, so they do not hold each other up on the network.
    std::mutex lock;
    std::vector<std::string> jobIds;      // of POST /jobs and of every order's jobs
    // Jobs made by orders have no entry here; for them only job.xml and the database row are
    // checked.
    std::map<std::string, std::vector<ExpectedImage>> jobImages;  // of POST /jobs
    std::vector<std::string> orderIds;
    std::vector<std::string> eventDetails;
    std::vector<std::string> contactEmails;
    std::map<std::string, std::int64_t> domainHits;
};

// Holds the home folder, the notes of acknowledged work and the running totals for the whole test.
// The kiosk methods run on their own threads and add to the notes; the checking methods run on the
// test's thread between rounds.
class CrashSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        port = testing::freeLoopbackPort();
        fs::create_directories(paths().configFolder());
        // Writing the port before the first launch lets every later launch come up on the same
        // one.
        ASSERT_FALSE(writeFileAtomically(paths().settingsFile(), "{\"serverPort\": " + std::to_string(port) + "}", 0600));
        for (const auto* name : kPhotoNames) {
            photos.push_back(paths().defaultImagesFolder() / kPhotoFolder / name);
            testing::writeJpeg(photos.back(), 64, 48);
            // Kept from before any server has run, so a plain photo changed in any round is
            // noticed.
            originals.push_back(readFile(photos.back()).value_or(""));
        }
    }

    static std::string relativePhoto(std::size_t photo) { return std::string(kPhotoFolder) + "/" + kPhotoNames[photo]; }

    AppPaths paths() const { return home.paths(); }
    fs::path pendingJobs() const { return paths().defaultBaseFolder() / "Jobs" / "Pending"; }

    // Any parsed reply will do, whatever its status. Refused connections during start-up come back
    // as no reply and are tried again every 50 ms for up to a minute.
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
        // Unless a request fails, the thread cycles through a plain job, an edited job and an
        // order for n = 0, 1, 2. The cap of 10000 bounds the loop even if stop is not set.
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
                // No reply or another status means not acknowledged, so nothing is noted. After
                // the kill every request ends here until stop is set.
                if (!reply || reply->status != 201) continue;
                const auto response = OrderResponse::fromJson(nlohmann::json::parse(reply->body));
                std::lock_guard guard(acknowledged.lock);
                acknowledged.orderIds.push_back(response.orderId);
                // An order's jobs were acknowledged along with it, so each must survive just like
                // one posted directly.
                for (const auto& job : response.jobs) acknowledged.jobIds.push_back(job.jobId);
                continue;
            }
            // Every other job carries edits for the third photo.
            const bool edited = n % 3 == 1;
            JobRequest job;
            job.code = "CRASH1";
            const std::size_t current = edited ? kEditedPhoto : 0;
            job.currentImage = {"0123456789a" + std::to_string(current), relativePhoto(current)};
            // Photo 1 comes along in every job as an unedited companion, so even an edited job has
            // one image that can be compared byte for byte.
            job.allImages = {job.currentImage, {"0123456789a1", relativePhoto(1)}};
            if (edited) {
                // Exposure varies from 0.25 to 0.34, for example 0.26 at n = 1 and 0.29 at n = 4,
                // so successive edits ask for different results.
                job.edits.exposure = 0.25 + 0.01 * (n % 10);
                job.edits.rotation = 90;
            }
            job.packageId = "P" + std::to_string(round);
            job.kioskId = "crash-kiosk";
            const auto reply = exchangeOrNone(port, post("/jobs", job.toJson().dump()));
            if (!reply || reply->status != 201) continue;
            const auto response = JobResponse::fromJson(nlohmann::json::parse(reply->body));
            std::vector<ExpectedImage> images;
            // The same two photos the job was sent with. Photo 0 or 2 comes first and photo 1
            // second; only photo 2 is marked as not exact.
            for (const std::size_t photo : {current, std::size_t(1)}) {
                // The expected path is built with the program's own mirroring function, so the
                // test follows its folder layout.
                images.push_back({"Images/" + mirroredImagePath(paths().defaultImagesFolder(), relativePhoto(photo)), photo,
                                  photo != kEditedPhoto});
            }
            std::lock_guard guard(acknowledged.lock);
            acknowledged.jobIds.push_back(response.jobId);
            acknowledged.jobImages[response.jobId] = std::move(images);
        }
    }

    void eventsKiosk(int round, int kiosk, const std::atomic<bool>& stop) {
        for (int n = 0; !stop && n < 10000; ++n) {
            // Unique over the whole test, so a stored row can be traced to one batch. Round 3,
            // kiosk 2, n = 5 gives "crash-3-2-5", and its events end in -0, -1 and -2.
            const std::string detail =
                "crash-" + std::to_string(round) + "-" + std::to_string(kiosk) + "-" + std::to_string(n);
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
            // One success answers for the whole batch, so all three events must be found later; a
            // batch stored in part would show.
            for (int i = 0; i < 3; ++i) acknowledged.eventDetails.push_back(detail + "-" + std::to_string(i));
        }
    }

    void contactsKiosk(int round, const std::atomic<bool>& stop) {
        for (int n = 0; !stop && n < 10000; ++n) {
            // Round and counter make each address new, so finding it proves that this very request
            // was stored.
            const std::string email = "guest-" + std::to_string(round) + "-" + std::to_string(n) + "@example.com";
            const nlohmann::json contact = {{"code", "CRASH1"}, {"email", email}, {"kioskId", "crash-kiosk"}};
            const auto reply = exchangeOrNone(port, post("/contacts", contact.dump()));
            if (!reply || reply->status != 200) continue;
            std::lock_guard guard(acknowledged.lock);
            acknowledged.contactEmails.push_back(email);
        }
    }

    // One thread per domain, all writing to the same settings. An update lost between two writers
    // would leave a count lower than the number of successes noted here.
    void settingsKiosk(const std::string& domain, const std::atomic<bool>& stop) {
        for (int n = 0; !stop && n < 10000; ++n) {
            const auto reply = exchangeOrNone(port, post("/domain-hit", DomainHitRequest{domain}.toJson().dump()));
            if (!reply || reply->status != 200) continue;
            std::lock_guard guard(acknowledged.lock);
            ++acknowledged.domainHits[domain];
        }
    }

    // Must run with the server dead and the kiosk threads joined, otherwise files and notes could
    // change while they are compared.
    void expectEverythingAcknowledgedIsWhole(int round) {
        SCOPED_TRACE("after kill " + std::to_string(round));
        std::lock_guard guard(acknowledged.lock);
        std::vector<std::optional<std::string>> photoBytes;
        // Read once per round and used for all jobs. An unreadable photo stays without a value and
        // fails the checks that follow.
        for (const auto& photo : photos) photoBytes.push_back(readFile(photo));
        // Plain jobs never change their photos; the edited one is replaced whole or not at all.
        for (std::size_t photo = 0; photo < photos.size(); ++photo) {
            if (photo != kEditedPhoto) {
                EXPECT_EQ(photoBytes[photo], originals[photo]) << photos[photo];
            }
        }
        EXPECT_TRUE(isWholeJpeg(photoBytes[kEditedPhoto])) << photos[kEditedPhoto];
        // Earlier rounds' folders were checked when they were new; the database checks below
        // cover every round.
        for (std::size_t i = checkedJobs; i < acknowledged.jobIds.size(); ++i) {
            const auto& jobId = acknowledged.jobIds[i];
            const auto folder = pendingJobs() / jobFolderName(jobId);
            std::string complaint;
            // An acknowledged job needs a job.xml that parses; a missing or truncated one fails
            // here.
            EXPECT_TRUE(testing::xmllintAccepts(folder / "job.xml", &complaint)) << jobId << ": " << complaint;
            const auto images = acknowledged.jobImages.find(jobId);
            if (images == acknowledged.jobImages.end()) continue;
            for (const auto& image : images->second) {
                const auto copy = readFile(folder / image.path);
                // Leaves this method at once, since the comparisons below need the copy. The test
                // itself goes on until it asks HasFailure.
                ASSERT_TRUE(copy) << jobId << " was acknowledged without its image " << image.path;
                if (image.exact) {
                    EXPECT_EQ(copy, photoBytes[image.photo]) << jobId << ": " << image.path;
                } else {
                    EXPECT_TRUE(isWholeJpeg(copy)) << jobId << ": " << image.path;
                }
                ++checkedImages;
            }
        }
        checkedJobs = acknowledged.jobIds.size();
        // A single early kill may come before any job is answered, so an empty result is only
        // wrong once all rounds are done.
        if (round == kRounds) {
            EXPECT_GT(checkedImages, 0u) << "no job was acknowledged at all";
        }

        const auto database = paths().databaseFile();
        // The check covers the whole database as the kill left it, before another launch has
        // opened it.
        EXPECT_EQ(testing::sqliteQuery(database, "PRAGMA integrity_check;"), "ok\n");
        // Splits the query output into a set of lines. "a\nb\n" gives a and b, a last line without
        // a newline is kept, and empty output gives an empty set.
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
        // Tests in one direction only: rows nobody was told about are fine, because the kill can
        // fall between storing the work and sending the reply.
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
        for (const auto& [domain, hits] : acknowledged.domainHits) {
            const auto stored = counts.find(domain);
            // At least as many, not equal: a hit may have been saved without its answer getting
            // out. A domain missing from the settings counts as 0.
            EXPECT_GE(stored == counts.end() ? 0 : stored->second, hits) << domain;
        }
        // The secrets file need not exist, but if it does it must be whole JSON.
        if (const auto secrets = readFile(SecretStore::fileFor(paths()))) {
            EXPECT_TRUE(nlohmann::json::accept(*secrets));
        }
    }

    // What a kill left half-written: the program's temp files anywhere in the home and job
    // folders without job.xml. Their times are put eleven minutes back, as if the next launch
    // came that much later, so its clean-up must take them; every job folder is aged alike,
    // so one with job.xml that it took would show.
    struct Leftovers {
        std::vector<fs::path> tempFiles;
        std::vector<fs::path> unfinishedJobs;
        // Kept to prove the opposite of the other two lists: these must still have job.xml after
        // the next launch.
        std::vector<fs::path> finishedJobs;
    };

    static bool isProgramTemp(const std::string& name) {
        if (name.starts_with("._zema_tmp_")) return true;
        // ".<name>.XXXXXX" of an atomic write
        const auto dot = name.rfind('.');
        // For ".settings.json.Ab12Cd" the last dot is at 14 of 21 characters, which leaves 7 for
        // the dot and its six letters or digits. A name like ".profile" fails because its only dot
        // is the leading one.
        return name.size() > 8 && name.front() == '.' && dot > 0 && name.size() - dot == 7 &&
               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    }

    // Call it after the round's checks and before the next launch. It changes file times only and
    // removes nothing, so whatever is gone afterwards was taken by the program.
    Leftovers ageLeftovers() {
        Leftovers found;
        const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(11);
        std::error_code error;
        // The error code forms are used so that a folder that cannot be listed ends the walk
        // without an exception.
        for (fs::recursive_directory_iterator it(home.path(), error), end; !error && it != end; it.increment(error)) {
            if (it->is_regular_file() && !it->is_symlink() && isProgramTemp(it->path().filename().string())) {
                found.tempFiles.push_back(it->path());
                fs::last_write_time(it->path(), past);
            }
        }
        // Before the first job there may be no such folder, and the loop then has nothing to
        // visit.
        for (const auto& entry : fs::directory_iterator(pendingJobs(), error)) {
            (fs::exists(entry.path() / "job.xml") ? found.finishedJobs : found.unfinishedJobs).push_back(entry.path());
            fs::last_write_time(entry.path(), past);
        }
        return found;
    }

    // Only valid once the new launch is serving, and before any kiosk starts, so that new work is
    // not mixed up with the old leftovers.
    void expectLeftoversCleanedUp(const Leftovers& leftovers, int round) {
        SCOPED_TRACE("launch after kill " + std::to_string(round));
        for (const auto& file : leftovers.tempFiles) EXPECT_FALSE(fs::exists(file)) << "temp file left: " << file;
        for (const auto& folder : leftovers.unfinishedJobs) EXPECT_FALSE(fs::exists(folder)) << "unfinished job left: " << folder;
        for (const auto& folder : leftovers.finishedJobs) EXPECT_TRUE(fs::exists(folder / "job.xml")) << "job removed: " << folder;
        // Totals for the closing summary; they count what was listed for removal, even if a check
        // above failed.
        removedTempFiles += leftovers.tempFiles.size();
        removedJobFolders += leftovers.unfinishedJobs.size();
    }

    testing::TempHome home;
    std::uint16_t port = 0;
    std::vector<fs::path> photos;
    std::vector<std::string> originals;
    Acknowledged acknowledged;
    // How many entries of the acknowledged job ids have had their folders examined.
    std::size_t checkedJobs = 0;
    std::size_t checkedImages = 0;
    std::size_t removedTempFiles = 0;
    std::size_t removedJobFolders = 0;
};

TEST_F(CrashSafetyTest, NothingAcknowledgedIsLostWhenTheServerIsKilled) {
    std::random_device device;
    const char* given = std::getenv("MEVO_CRASH_SEED");
    // A given seed repeats the sequence of kill delays. Thread timing still varies, so a replay
    // comes close to a failing run but need not match it.
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : device();
    std::cout << "crash test seed " << seed << " (set MEVO_CRASH_SEED to replay)" << std::endl;
    std::mt19937 random(seed);
    // From almost at once to a second and a half of load, so kills fall both early and in the
    // middle of steady writing.
    std::uniform_int_distribution<int> killAfterMs(50, 1500);

    const auto output = home.path() / "output.txt";
    // Empty in the first round, when no kill has left anything yet.
    std::optional<Leftovers> leftovers;
    for (int round = 1; round <= kRounds; ++round) {
        const pid_t pid = testing::startProgram(testing::programPath(), home.path(), {"--headless"}, output);
        ASSERT_TRUE(waitUntilServing()) << "round " << round << ": " << readFile(output).value_or("");
        // The clean-up ran before the server took its first request.
        if (leftovers) expectLeftoversCleanedUp(*leftovers, round - 1);

        // Lives for one round and is captured by reference, so the threads must be joined before
        // the round ends.
        std::atomic<bool> stop = false;
        std::vector<std::thread> kiosks;
        kiosks.emplace_back([&] { jobsKiosk(round, stop); });
        // A second job stream, so that edits to the shared third photo can overlap.
        kiosks.emplace_back([&] { jobsKiosk(round, stop); });
        // Several event kiosks at once, so their batches share commits when the kill comes.
        for (int kiosk = 0; kiosk < kEventKiosks; ++kiosk) kiosks.emplace_back([&, kiosk] { eventsKiosk(round, kiosk, stop); });
        kiosks.emplace_back([&] { contactsKiosk(round, stop); });
        for (const auto* domain : kDomains) kiosks.emplace_back([&, domain] { settingsKiosk(domain, stop); });

        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        ::kill(pid, SIGKILL);
        // Death by SIGKILL is reported as 128 + 9 = 137. Any other value means that the server had
        // already ended by itself.
        EXPECT_EQ(testing::waitForExit(pid), 128 + SIGKILL);
        // Set only after the kill, so that requests are still under way when it strikes.
        stop = true;
        for (auto& kiosk : kiosks) kiosk.join();

        expectEverythingAcknowledgedIsWhole(round);
        leftovers = ageLeftovers();
        // A failed ASSERT in a helper leaves just that helper, so the test asks here and stops
        // with the server's output before another launch changes the evidence.
        if (HasFailure()) {
            std::cout << "server output of the failing round:\n" << readFile(output).value_or("") << std::endl;
            return;
        }
    }
    // One more launch cleans up after the last kill.
    const pid_t pid = testing::startProgram(testing::programPath(), home.path(), {"--headless"}, output);
    ASSERT_TRUE(waitUntilServing()) << readFile(output).value_or("");
    // The loop has run at least once and filled this on its last pass, so it holds a value.
    expectLeftoversCleanedUp(*leftovers, kRounds);
    std::int64_t domainUses = 0;
    for (const auto& [domain, hits] : acknowledged.domainHits) domainUses += hits;
    std::cout << "acknowledged over " << kRounds << " kills: " << acknowledged.jobIds.size() << " jobs ("
              << checkedImages << " images checked), " << acknowledged.orderIds.size() << " orders, "
              << acknowledged.eventDetails.size() << " events, " << acknowledged.contactEmails.size() << " contacts, "
              << domainUses << " domain uses; removed at launch: " << removedTempFiles << " temp files, "
              << removedJobFolders << " unfinished job folders" << std::endl;
    ::kill(pid, SIGTERM);
    // Waits for the program to be gone before the temporary home is torn down.
    testing::waitForExit(pid);
}

}  // namespace
}  // namespace mevo
