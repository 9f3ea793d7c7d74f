// RemotePrintService::processJob and the local reprint: orders become job folders.
#include <system_error>

#include "platform/ContainedPath.h"
#include "platform/http/HttpUrl.h"
#include "services/database/DatabaseService.h"
#include "services/jobs/JobError.h"
#include "services/remoteprint/RemoteStaging.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "state/WorkFolders.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// An existing folder is no error here, so processJob can call this for every order.
void createFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw fileError("Cannot create folder", folder, error);
}

// When this is false, processJob uses the item's own imagePath instead of downloading.
bool downloadable(const std::optional<std::string>& url) { return url && !url->empty() && http::parseHttpUrl(*url); }

// Outside text that is set but would lead out of the images folder as a path (or a piece of
// one).
bool leaves(const fs::path& images, const std::string& text) { return !text.empty() && !containedPath(images, text); }

}  // namespace

// Reads the settings on each call, so a changed folder applies from the next order or reprint.
RemotePrintFolders RemotePrintService::folders() const {
    const auto work = WorkFolders::resolve(*settings_, work_.bookmarks.get());
    RemotePrintFolders out;
    out.images = work.images;
    // A set path wins and is flagged, which lets processJob log when the default folder is used.
    if (auto setting = settings_->onlineFulfillmentPath(); !setting.empty()) {
        out.fulfillment = std::move(setting);
        out.fulfillmentFromSetting = true;
    } else {
        out.fulfillment = work.base / "Jobs" / "Pending";
    }
    return out;
}

// Grows `printIds` as it goes, so it drops repeats within the order as well as items done earlier.
std::vector<RemotePrintItem> RemotePrintService::unprocessedItems(const std::vector<RemotePrintItem>& items,
                                                                  std::set<std::string>& printIds) {
    std::vector<RemotePrintItem> out;
    for (const auto& item : items) {
        // insert reports true only for an id not yet in the set: with A done and items A, B, B,
        // only the first B is kept.
        if (printIds.insert(item.printId).second) out.push_back(item);
    }
    return out;
}

// Runs in two passes: the first builds a job folder per new item in staging, the second moves and
// records them. An exception in the first pass, such as a failed download, leaves through here
// with nothing moved or recorded.
RemoteOrderOutcome RemotePrintService::processJob(const RemotePrintJob& job,
                                                  const std::shared_ptr<http::CancelToken>& cancel) {
    const auto where = folders();
    if (!where.fulfillmentFromSetting) log_.info("REMOTE PRINT: no fulfillment path set, using Jobs/Pending");
    createFolder(where.fulfillment);
    const std::string dated = dateFolderName(work_.clock->now());
    const fs::path datedFolder = where.images / dated;
    createFolder(datedFolder);

    // Without a database the set starts empty, and only repeats within this order are skipped.
    std::set<std::string> done;
    if (work_.database) done = work_.database->processedRemotePrintIds(job.orderId);
    const auto items = unprocessedItems(job.items, done);
    // Repeats count as skipped too: items A, B, B with A done log 2.
    if (items.size() < job.items.size()) {
        log_.info("REMOTE PRINT: job " + job.orderId + " \u2014 skipping " + std::to_string(job.items.size() - items.size()) +
                  " already-processed item(s)");
    }
    RemoteOrderOutcome outcome;
    outcome.newItems = items.size();
    if (items.empty()) return outcome;

    // Everything is built before anything moves, so a failing item leaves no job of its
    // order behind for the renderer; the staging folder goes with whatever it still holds.
    const StagingFolder staging(where.fulfillment, job.orderId);
    // Refers into `items`, which must outlive `built`. The folder name is the one given in
    // staging; the move may choose another.
    struct Built {
        std::string folder;
        const RemotePrintItem& item;
        std::string imagePath;
    };
    std::vector<Built> built;
    for (const auto& item : items) {
        const bool download = downloadable(item.hiResCDNUrl);
        // Code and filename are checked for each item, imagePath only when nothing will be
        // downloaded, since a download replaces it.
        const bool codeLeaves = leaves(where.images, item.code);
        if (codeLeaves || leaves(where.images, item.filename) ||
            (!download && leaves(where.images, item.imagePath.value_or("")))) {
            // The item still becomes a job, without an image, and its print id is reported in the
            // outcome. The code is blanked only if it is itself the text that leads out; a bad
            // filename alone leaves it in job.xml. `built` takes the original item, as this copy
            // ends with the block.
            auto withoutPaths = item;
            if (codeLeaves) withoutPaths.code.clear();
            built.push_back({writeRemoteJob(withoutPaths, "", staging.path(), where.images), item, ""});
            outcome.outsidePrintIds.push_back(item.printId);
            continue;
        }
        std::string imagePath;
        if (download) {
            // Kept relative to the images folder, because writeRemoteJob resolves it against that
            // folder and refuses absolute paths.
            imagePath = dated + "/" + downloadImage(*item.hiResCDNUrl, item.code, datedFolder, cancel).filename().string();
        } else {
            imagePath = item.imagePath.value_or("");
        }
        built.push_back({writeRemoteJob(item, imagePath, staging.path(), where.images), item, imagePath});
    }
    // Each job is on disk in its place before its row says it is done.
    for (const auto& entry : built) {
        // If a move or a record throws, the loop ends there: earlier items stay in place and
        // recorded, later ones are dropped with the staging folder.
        moveJobIntoPlace(staging.path() / entry.folder, where.fulfillment);
        if (work_.database) work_.database->recordRemoteJob(job, entry.item, entry.imagePath);
    }
    return outcome;
}

// Rebuilds job folders from database rows and images already on disk; nothing is downloaded and no
// row is written. Without a database the result is empty.
RemoteReprintResult RemotePrintService::reprintLocally(const std::string& orderId,
                                                       const std::optional<std::vector<std::string>>& jobIds) const {
    if (!work_.database) return {};
    const auto rows = work_.database->remoteJobs(orderId);
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.jobId);
    const auto items = work_.database->jobItemsForJobs(ids);
    const auto where = folders();
    std::error_code ignored;
    // A failure here does not end the reprint; the rows are still tried one by one below.
    fs::create_directories(where.fulfillment, ignored);
    // No list means every row of the order, while an empty list selects none.
    std::optional<std::set<std::string>> wanted;
    if (jobIds) wanted.emplace(jobIds->begin(), jobIds->end());

    RemoteReprintResult result;
    for (const auto& row : rows) {
        if (wanted && !wanted->contains(row.jobId)) continue;
        // A row without a stored item gets an empty image path, which containedPath counts as
        // missing, so it ends up unavailable.
        const auto found = items.find(row.jobId);
        const std::string pluCode = found == items.end() ? "" : found->second.pluCode;
        const std::string imagePath = found == items.end() ? "" : found->second.imagePath;
        const auto source = containedPath(where.images, imagePath);
        std::error_code error;
        if (!source || !fs::is_regular_file(*source, error)) {
            result.unavailable.push_back(row.jobId);
            continue;
        }
        RemotePrintItem item;
        item.printId = row.jobId;
        item.code = row.code;
        item.pluCode = pluCode;
        // Caught per row, so one failed job is listed as unavailable and the remaining rows still
        // print.
        try {
            writeJobInPlace(item, imagePath, where.fulfillment, where.images);
            ++result.written;
        } catch (const std::exception& failure) {
            log_.error("REMOTE PRINT: local reprint failed for " + row.jobId + ": " + failure.what());
            result.unavailable.push_back(row.jobId);
        }
    }
    log_.info("REMOTE PRINT: local reprint order " + orderId + " \u2014 " + std::to_string(result.written) + " sent, " +
              std::to_string(result.unavailable.size()) + " unavailable");
    return result;
}

}  // namespace mevo
