#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/DurableFiles.h"
#include "platform/Log.h"
#include "services/database/DatabaseService.h"
#include "services/images/PhotoFileGuards.h"
#include "services/jobs/DecimalText.h"
#include "services/jobs/JobDocument.h"
#include "services/jobs/JobError.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/jobs/JobImageWriter.h"
#include "services/jobs/JobService.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

void makeParentFolder(const fs::path& file) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) throw fileError("Cannot create folder", file.parent_path(), error);
}

// Copies unless something is already there; a failure ends the job.
void copyUnlessPresent(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    fs::copy_file(source, destination, fs::copy_options::skip_existing, error);
    if (error) throw fileError("Cannot copy", source, error);
}

std::string editsLogLine(const PhotoEdits& edits) {
    return "JOB edits: zoom=" + shortestDecimalText(edits.zoom) + ", shiftX=" + shortestDecimalText(edits.shiftX) +
           ", shiftY=" + shortestDecimalText(edits.shiftY) + ", exposure=" + shortestDecimalText(edits.exposure) +
           ", rotation=" + shortestDecimalText(edits.rotation);
}

void syncOrFail(const fs::path& path) {
    if (const auto error = syncPath(path)) throw fileError("Cannot write", path, error);
}

// What job.xml names for a kiosk's image path: its mirrored path when the path stays inside
// the images folder, nothing when it is refused.
std::optional<std::string> documentImagePath(const fs::path& imagesFolder, const std::string& relativePath) {
    if (!containedPath(imagesFolder, relativePath)) return std::nullopt;
    return mirroredImagePath(imagesFolder, relativePath);
}

// A catalog's template path, read below the Templates folder only; a leading "/" still
// means the Templates folder.
std::optional<fs::path> printTemplateSource(const fs::path& templates, std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    return containedPath(templates, path);
}

// Every ".xml" of the path becomes "_portrait.xml".
std::string portraitPath(std::string path) {
    for (std::size_t at = path.find(".xml"); at != std::string::npos; at = path.find(".xml", at + 14)) {
        path.replace(at, 4, "_portrait.xml");
    }
    return path;
}

}  // namespace

JobResponse JobService::createJob(const JobRequest& request) {
    const JobFolder job = makeJobFolder();
    const std::string templateName = lastPathComponent(request.templatePath);
    // A path that would reach outside its folder counts as missing: nothing is read from it,
    // and job.xml names it not at all (an image of the list) or as an empty text.
    const auto templateSource = containedPath(folders_.templates, request.templatePath);

    logInfo(editsLogLine(request.edits));
    const bool edited = JobImageWriter::hasEdits(request.edits);
    logInfo(std::string("JOB hasEdits=") + (edited ? "true" : "false") + ", currentImage.id=" + request.currentImage.id);

    copyImages(request, job.path, templateSource, edited);
    copyRequestTemplate(request, job.path, templateSource);

    std::string packageBlock;
    std::string packageId = request.packageId;
    std::string pluCode = request.packageId;
    if (const auto package = resolvePackage(request.packageId)) {
        copyPrintTemplates(*package, job.path);
        packageBlock = package->inlineBlock;
        packageId = package->id;
        pluCode = package->pluCode;
    } else {
        packageBlock = fallbackPackageBlock(request.packageId);
    }

    if (templateSource) copyTemplateGraphics(*templateSource, job.path);

    JobDocumentValues document;
    document.version = zemaVersion();
    document.mainImage = documentImagePath(folders_.images, request.currentImage.relativePath).value_or("");
    document.templatePath = templateSource ? request.templatePath : "";
    document.code = request.code;
    document.packageBlock = std::move(packageBlock);
    document.effect = request.edits.photoEffect;
    for (const auto& image : request.allImages) {
        if (auto path = documentImagePath(folders_.images, image.relativePath)) document.filePaths.push_back(std::move(*path));
    }
    // Everything job.xml names is on disk before job.xml exists: after a power cut a job
    // folder either has its job.xml and all its files, or has no job.xml.
    if (const auto failure = syncFolderTree(job.path)) throw fileError("Cannot write", failure->path, failure->error);
    const fs::path documentFile = job.path / "job.xml";
    if (const auto failure = replaceFileAtomically(documentFile, jobDocumentText(document))) {
        logError("JOB " + failure->text);
        throw JobError("Cannot write job.xml: " + failure->error.message());
    }
    syncOrFail(job.path);
    syncOrFail(folders_.jobsPending);

    const std::string kioskId = request.kioskId.value_or("Unknown");
    if (database_) {
        database_->recordLocalJob(job.stamp, request.code, kioskId, packageId, pluCode, request.templatePath,
                                  request.currentImage.relativePath);
    }
    logInfo("JOB CREATED (" + job.stamp + ") " + templateName + " for " +
            lastPathComponent(request.currentImage.relativePath) + " \u2192 " + jobFolderName(job.stamp));

    JobResponse response;
    response.success = true;
    response.jobId = job.stamp;
    response.jobPath = jobPathText(job.stamp);
    response.message = "Job created";
    return response;
}

void JobService::copyImages(const JobRequest& request, const fs::path& jobFolder,
                            const std::optional<fs::path>& templateSource, bool edited) {
    for (const auto& image : request.allImages) {
        const auto source = containedPath(folders_.images, image.relativePath);
        if (!source || !isFile(*source)) continue;
        const auto destination =
            containedPath(jobFolder, "Images/" + mirroredImagePath(folders_.images, image.relativePath));
        if (!destination) continue;
        makeParentFolder(*destination);

        const bool matches = image.id == request.currentImage.id;
        logInfo("JOB imageRef.id=" + image.id + " vs currentImage.id=" + request.currentImage.id +
                ", match=" + (matches ? "true" : "false"));
        if (matches && edited) {
            copyEditedImage(*source, *destination, request, templateSource);
        } else {
            copyUnlessPresent(*source, *destination);
        }
    }
}

bool JobService::copyEditedImage(const fs::path& source, const fs::path& destination, const JobRequest& request,
                                 const std::optional<fs::path>& templateSource) {
    const CanvasSize canvas = templateSource ? templateCanvasSize(*templateSource) : CanvasSize{};
    const fs::path temporary = source.parent_path() / ("._zema_tmp_" + source.filename().string());
    const auto guard = photoGuards_->guard(source);
    // Moved by staff before the guard was ours: a missing image, never made again under its
    // old name.
    if (!isFile(source)) return false;

    std::error_code error;
    // Left by a job that died half-way; the writer refuses to write over it.
    fs::remove(temporary, error);
    try {
        JobImageWriter::writeJobImage(source, temporary, request.edits, lastPathComponent(request.templatePath),
                                      "image1", canvas.width, canvas.height);
        // The edited photo replaces the only copy of the guest's picture: its bytes are on
        // disk before its name is.
        syncOrFail(temporary);
    } catch (const fs::filesystem_error& failure) {
        // The kiosk is told the photo and the cause; the paths stay in the log.
        logError("JOB could not write the edited photo", failure);
        fs::remove(temporary, error);
        throw fileError("Cannot copy", source, failure.code());
    } catch (...) {
        fs::remove(temporary, error);
        throw;
    }
    // From now on the photo in the images folder carries the guest's edits too.
    fs::rename(temporary, source, error);
    if (error) {
        const std::error_code renameError = error;
        fs::remove(temporary, error);
        throw fileError("Cannot replace", source, renameError);
    }
    syncOrFail(source.parent_path());
    // The same photo listed twice in one job: the later copy replaces the earlier one.
    fs::copy_file(source, destination, fs::copy_options::overwrite_existing, error);
    if (error) throw fileError("Cannot copy", source, error);
    return true;
}

void JobService::copyRequestTemplate(const JobRequest& request, const fs::path& jobFolder,
                                     const std::optional<fs::path>& templateSource) {
    if (!templateSource) return;
    const auto destination = containedPath(jobFolder, "Templates/" + request.templatePath);
    if (!destination) return;
    makeParentFolder(*destination);
    if (!isFile(*templateSource)) return;
    if (!request.layerOverrides.empty()) {
        applyLayerOverrides(*templateSource, *destination, request.layerOverrides);
        return;
    }
    std::error_code error;
    fs::copy_file(*templateSource, *destination, fs::copy_options::overwrite_existing, error);
    if (error) throw fileError("Cannot copy template", *templateSource, error);
}

void JobService::copyPrintTemplates(const ResolvedPackage& package, const fs::path& jobFolder) const {
    for (const auto& path : package.printTemplatePaths) {
        // Catalog text: read only below the Templates folder, and a destination that would
        // land outside the job folder counts as missing.
        const auto source = printTemplateSource(folders_.templates, path);
        const auto destination = containedPath(jobFolder, "Templates/" + path);
        if (source && destination && isFile(*source)) {
            makeParentFolder(*destination);
            copyUnlessPresent(*source, *destination);
        }

        const std::string portrait = portraitPath(path);
        const auto portraitSource = printTemplateSource(folders_.templates, portrait);
        const auto portraitDestination = containedPath(jobFolder, "Templates/" + portrait);
        if (portraitSource && portraitDestination && isFile(*portraitSource)) {
            // Its landscape twin may be missing, so its folder may not exist yet.
            makeParentFolder(*portraitDestination);
            copyUnlessPresent(*portraitSource, *portraitDestination);
        }
    }
}

}  // namespace mevo
