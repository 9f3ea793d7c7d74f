// RemotePrintService::writeRemoteJob and the move that puts a finished job in place.
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/DurableFiles.h"
#include "services/jobs/JobDocument.h"
#include "services/jobs/JobError.h"
#include "services/jobs/JobFolderCreation.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "services/remoteprint/RemoteStaging.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 1000;

struct RemoteJobValues {
    std::string version;
    std::string image;  // mirroredImagePath, named whether or not the image exists
    std::string code;
    std::string printId;
    std::string packageBlock;  // XML already
};

// The renderer reads this exact layout; values go through the job document's escaping.
std::string remoteJobDocument(const RemoteJobValues& values) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    text += "<data type=\"zema_job\" version=\"1.1\" zemaVersion=\"" + escapeJobDocumentText(values.version) +
            "\" zemaBuild=\"1\" source=\"remote_print\">\n";
    text += "    <image1>" + escapeJobDocumentText(values.image) + "</image1>\n";
    text += "    <code>" + escapeJobDocumentText(values.code) + "</code>\n";
    text += "    <printid>" + escapeJobDocumentText(values.printId) + "</printid>\n";
    text += "    " + values.packageBlock + "\n";
    text += "    <allimages>\n";
    text += "        <filepath>" + escapeJobDocumentText(values.image) + "</filepath>\n";
    text += "    </allimages>\n";
    text += "</data>";
    return text;
}

void syncOrFail(const fs::path& path) {
    if (const auto error = syncPath(path)) throw fileError("Cannot write", path, error);
}

// One template at a time, so a failed copy names its template and the rest still come.
void copyTemplates(const JobService& jobs, const RemotePrintLog& log, const JobService::ResolvedPackage& package,
                   const fs::path& jobFolder) {
    for (const auto& path : package.printTemplatePaths) {
        auto one = package;
        one.printTemplatePaths = {path};
        try {
            jobs.copyPrintTemplates(one, jobFolder);
        } catch (const std::exception& error) {
            log.error("REMOTE PRINT: failed to copy template " + path + ": " + error.what());
        }
    }
}

}  // namespace

std::string RemotePrintService::writeRemoteJob(const RemotePrintItem& item, const std::string& imagePath,
                                               const fs::path& parent, const fs::path& imageBase) const {
    const auto job = makeExclusiveJobFolder(parent, JobStampGenerator::shared());
    const std::string folderName = job.path.filename().string();

    // Text from the pickup service or the database: outside the images folder, absolute or
    // empty counts as missing, nothing is copied, and job.xml names no image at all (the
    // renderer would read whatever the path leads to).
    const auto source = containedPath(imageBase, imagePath);
    const std::string reference = source ? mirroredImagePath(imageBase, imagePath) : std::string();
    if (source) {
        std::error_code error;
        if (fs::is_regular_file(*source, error)) {
            const fs::path copy = job.path / "Images" / reference;
            fs::create_directories(copy.parent_path(), error);
            if (error) throw fileError("Cannot create folder", copy.parent_path(), error);
            fs::copy_file(*source, copy, fs::copy_options::skip_existing, error);
            if (error) throw fileError("Cannot copy", *source, error);
        }
    }

    std::optional<JobService::ResolvedPackage> package;
    if (work_.jobs) package = work_.jobs->resolvePackage(item.pluCode);
    if (package) copyTemplates(*work_.jobs, log_, *package, job.path);

    RemoteJobValues values;
    values.version = settings_->zemaVersion();
    values.image = reference;
    values.code = item.code;
    values.printId = item.printId;
    values.packageBlock = package ? package->inlineBlock : fallbackPackageBlock(item.pluCode);
    // Everything job.xml names is on disk before job.xml exists.
    if (const auto failure = syncFolderTree(job.path)) throw fileError("Cannot write", failure->path, failure->error);
    if (const auto failure = writeFileAtomically(job.path / "job.xml", remoteJobDocument(values))) {
        throw JobError("Cannot write job.xml: " + *failure);
    }
    syncOrFail(job.path);
    log_.info("REMOTE PRINT: created " + folderName + " for " + item.code + " (PLU: " + item.pluCode + ")");
    return folderName;
}

std::string RemotePrintService::moveJobIntoPlace(const fs::path& builtJob, const fs::path& destination) const {
    // A name taken there belongs to another job (a kiosk job of the same millisecond, a
    // folder left by another process): it stays, and this job takes the next stamp.
    std::string name = builtJob.filename().string();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const auto error = work_.move(builtJob, destination / name);
        if (!error) {
            syncOrFail(destination);
            return name;
        }
        if (error != std::errc::file_exists) throw fileError("Cannot move", builtJob, error);
        name = jobFolderName(JobStampGenerator::shared().nextStamp());
    }
    throw JobError("Cannot move a job into " + destination.string() + ": every name is taken");
}

std::string RemotePrintService::writeJobInPlace(const RemotePrintItem& item, const std::string& imagePath,
                                                const fs::path& destination, const fs::path& imageBase) const {
    const StagingFolder staging(destination, item.printId);
    const auto name = writeRemoteJob(item, imagePath, staging.path(), imageBase);
    return moveJobIntoPlace(staging.path() / name, destination);
}

}  // namespace mevo
