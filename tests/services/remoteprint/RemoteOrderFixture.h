/*
 * Gives the order tests a complete kiosk around one temp home: folders, settings, database, job
 * writer, a pickup fake and a main loop on a thread of its own. The constructor prepares all of
 * that but no service; a test first adjusts settings or the work it hands over, then calls
 * makeWorkingService() and inspects folders, rows and posts. Application state is adopted by the
 * loop thread, so tests read it through onLoop(). Teardown drops the service before the loop it
 * refers to.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "services/database/DatabaseService.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "services/remoteprint/RemotePrintFixture.h"
#include "support/SqliteTool.h"
#include "support/TestImages.h"

namespace mevo::testing {

// Orders end to end: the pickup fake (which also serves the images), a real kiosk.db, the job
// writer's package and template folders under the temp home, and the application state on a
// running main loop.
class RemoteOrderFixture : public RemotePrintFixture {
protected:
    RemoteOrderFixture() : loopThread_([this] { loop.run(); }) {
        // Posted rather than called, so that it runs on the loop thread and not on the test's
        // thread.
        loop.post([state = appState] { state->adoptCurrentThread(); });
        setCode(kTypedStationCode);
        setBaseUrl(pickup.baseUrl());
        set(settings_catalogue::zemaBasePath.key, base.string());
        set(settings_catalogue::imagesFolderPath.key, images.string());
        set(settings_catalogue::onlineFulfillmentPath.key, fulfillment.string());
        // The template path in this package is relative to the Templates folder, so the file
        // written next must sit at exactly that place.
        writeBytes(base / "Packages" / "4x6.xml",
                   "<packages plucode=\"4x6\"><package id=\"4x6\"><output name=\"print\"><template>"
                   "<filepath>prints/4x6.xml</filepath></template></output></package></packages>");
        writeBytes(base / "Templates" / "prints" / "4x6.xml", "<template/>");
    }

    ~RemoteOrderFixture() override {
        // The service refers to the loop and so goes first. The loop must be stopped before the
        // join, which would otherwise keep waiting for run(); a thread still joinable at its
        // destruction would end the process.
        service.reset();
        loop.stop();
        loopThread_.join();
    }

    // ASSERT needs a void function and leaves only this helper: after a failed write the test is
    // marked as failed but runs on.
    void set(const std::string& key, nlohmann::json value) { ASSERT_FALSE(settings->set(key, std::move(value))); }

    // The move step keeps its default here; tests replace it in the returned copy before handing
    // it on.
    RemotePrintWork work() {
        RemotePrintWork out;
        out.database = database;
        out.jobs = jobs;
        return out;
    }
    RemotePrintService& makeWorkingService(RemotePrintWork with) {
        // The new service is built before the old one is destroyed; references returned by earlier
        // calls dangle from then on.
        service = std::make_unique<RemotePrintService>(client, appState, loop, settings, shortTimeouts(), std::move(with));
        return *service;
    }
    RemotePrintService& makeWorkingService() { return makeWorkingService(work()); }

    // A JPEG padded to exactly `size` bytes (readers stop at its end marker).
    static std::string imageOfSize(std::size_t size) {
        std::string bytes = jpegBytes(64, 48);
        // The larger size wins: a request below the encoded picture's own length returns the
        // picture whole, not cut.
        bytes.resize(std::max(size, bytes.size()), '\0');
        return bytes;
    }
    // Serves `bytes` at `path` of the fake to every GET; the address to download it from.
    std::string serveImage(const std::string& path, std::string bytes) {
        pickup.server().respond("GET", path, [bytes = std::move(bytes)](const http::HTTPRequest&) {
            return FakeReply::text(200, bytes, "image/jpeg");
        });
        return pickup.server().url(path);
    }
    std::string serve(const std::string& path, FakeReply reply) {
        // The handler owns the reply and returns a copy, so repeated requests get the same answer.
        pickup.server().respond("GET", path, [reply = std::move(reply)](const http::HTTPRequest&) { return reply; });
        return pickup.server().url(path);
    }

    static RemotePrintItem item(const std::string& printId, const std::string& code, std::optional<std::string> url,
                                const std::string& plu = "4x6") {
        RemotePrintItem out;
        out.printId = printId;
        out.code = code;
        out.pluCode = plu;
        out.hiResCDNUrl = std::move(url);
        return out;
    }
    static RemotePrintJob order(const std::string& id, std::optional<RemotePrintRoute> route, std::vector<RemotePrintItem> items) {
        RemotePrintJob job;
        job.orderId = id;
        job.deliveryMethod = route;
        job.items = std::move(items);
        return job;
    }

    // Every name in `folder`, sorted; none when it is missing.
    static std::vector<std::string> names(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        std::error_code error;
        // The error_code forms keep a missing folder from throwing; an error midway ends the loop
        // with the names read so far.
        for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
             entries.increment(error)) {
            out.push_back(entries->path().filename().string());
        }
        // Directory order is unspecified, and tests index into this list.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Needs a service to have been made, and uses the clock at the moment of the call.
    std::filesystem::path datedFolder() const { return images / service->dateFolderName(std::chrono::system_clock::now()); }

    std::string query(const std::string& sql) const {
        auto output = sqliteQuery(home.paths().databaseFile(), sql);
        // Drops the newline after the last row, so results compare as rows joined by newlines.
        if (!output.empty() && output.back() == '\n') output.pop_back();
        return output;
    }
    template <typename F>
    auto onLoop(F&& read) {
        return loop.call(std::forward<F>(read));
    }

    FakePickupService pickup{kStationCode};
    const std::filesystem::path base = home.path() / "base";
    const std::filesystem::path images = home.path() / "images";
    const std::filesystem::path fulfillment = home.path() / "fulfilment";
    std::shared_ptr<DatabaseService> database = std::make_shared<DatabaseService>(home.paths());
    // Built from members above it, so the declaration order matters: base, images and database
    // have to come first.
    std::shared_ptr<JobService> jobs = std::make_shared<JobService>(JobFolders::under(base, images), database, nullptr,
                                                                    settings, JobStampGenerator::shared());
    std::unique_ptr<RemotePrintService> service;

private:
    // Declared last, so that the other members exist before the loop starts running.
    std::thread loopThread_;
};

}  // namespace mevo::testing
