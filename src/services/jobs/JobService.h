#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "models/JobRecords.h"
#include "models/OrderRecords.h"

namespace mevo {

class AppSettings;
class DatabaseService;
class JobStampGenerator;
class PhotoFileGuards;

// The five folders a job writer reads from and writes to.
struct JobFolders {
    std::filesystem::path jobsPending;  // base folder + "Jobs/Pending"
    std::filesystem::path images;
    std::filesystem::path templates;    // base folder + "Templates"
    std::filesystem::path packages;     // base folder + "Packages"
    std::filesystem::path outputs;      // base folder + "Outputs"

    static JobFolders under(const std::filesystem::path& baseFolder, const std::filesystem::path& imagesFolder);
};

// The job writer: turns a kiosk's print job, each line of an order and a staff reprint into a
// job folder for the job-processing application. Calls run on the caller's worker thread; a
// job takes no lock beyond the photo's guard in the edited-image step, so jobs run side by
// side, each in its own folder. Nothing outside the five folders is read and nothing outside
// the job folder is written, whatever a kiosk sends. A job folder is on disk, every file and
// folder flushed, before its job.xml is written; job.xml is the last entry. Counting the
// prints is left to the caller.
class JobService {
public:
    // The path, relative to the images folder, of an indexed image id; nullopt when unknown.
    using ImagePathLookup = std::function<std::optional<std::string>(const std::string& imageId)>;
    // Told of each job of an order once its folder is complete.
    using JobWritten = std::function<void(const JobResponse& job)>;

    struct ResolvedPackage {
        std::string id;
        std::string pluCode;
        std::string inlineBlock;
        std::vector<std::string> printTemplatePaths;  // relative to the Templates folder; duplicates kept
        bool operator==(const ResolvedPackage&) const = default;
    };

    struct CanvasSize {
        double width = 2100;
        double height = 1500;
        bool operator==(const CanvasSize&) const = default;
    };

    // `database` may be null (it failed to open): jobs are then written but not recorded.
    // `settings` supplies zemaVersion for each document. `stamps` names jobs and orders.
    // `photoGuards` are shared with the image service; null gives the job writer its own.
    JobService(JobFolders folders, std::shared_ptr<DatabaseService> database, ImagePathLookup imagePathLookup, std::shared_ptr<const AppSettings> settings,
               JobStampGenerator& stamps, std::shared_ptr<PhotoFileGuards> photoGuards = nullptr);

    const JobFolders& folders() const { return folders_; }

    // Writes one job folder. Throws JobError (a file step), XMLReadError (a template that
    // cannot be read while moving its layers) or the image writer's MetadataError; the text
    // is what the kiosk is told.
    JobResponse createJob(const JobRequest& request);
    // One job per item, in order, under one order id; throws the first failing item's error.
    // `written` hears of each item's job before the next item is tried, so a caller still
    // learns of the jobs a failing item leaves behind.
    OrderResponse createOrder(const OrderRequest& request, const JobWritten& written = {});

    // The package file of a package id with its outputs inlined; nullopt when there is none
    // that can be read. Never throws, never logs.
    std::optional<ResolvedPackage> resolvePackage(const std::string& packageId) const;
    // Copies the package's print templates (and their portrait twins) below the job folder's
    // "Templates", each read only from inside the Templates folder; one already there is
    // kept. Throws JobError at the first copy that fails.
    void copyPrintTemplates(const ResolvedPackage& package, const std::filesystem::path& jobFolder) const;
    // The output document named by `url` (a file path) or, failing that, by `name` in the
    // Outputs folder; null when neither gives a readable document.
    std::unique_ptr<pugi::xml_document> loadOutputDocument(const std::string& name, const std::string& url) const;
    // Copies the files of the template's graphic layers into the job folder's "Graphics";
    // logs what it cannot copy and never throws.
    void copyTemplateGraphics(const std::filesystem::path& templateFile, const std::filesystem::path& jobFolder) const;

    // The template's canvas size; 2100 by 1500 when it gives none.
    static CanvasSize templateCanvasSize(const std::filesystem::path& templateFile);
    // Writes `destination` as the template with the guest's moved layers. Throws XMLReadError
    // for an unreadable template, JobError when the copy cannot be written.
    static void applyLayerOverrides(const std::filesystem::path& source, const std::filesystem::path& destination,
                                    const std::map<std::string, LayerOffset>& overrides);

private:
    struct JobFolder {
        std::string stamp;
        std::filesystem::path path;
    };
    JobFolder makeJobFolder();
    void copyImages(const JobRequest& request, const std::filesystem::path& jobFolder,
                    const std::optional<std::filesystem::path>& templateSource, bool edited);
    // False when the photo was gone by the time the job held its guard (moved by staff).
    bool copyEditedImage(const std::filesystem::path& source, const std::filesystem::path& destination,
                         const JobRequest& request, const std::optional<std::filesystem::path>& templateSource);
    void copyRequestTemplate(const JobRequest& request, const std::filesystem::path& jobFolder,
                             const std::optional<std::filesystem::path>& templateSource);
    std::string zemaVersion() const;

    const JobFolders folders_;
    const std::shared_ptr<DatabaseService> database_;
    const ImagePathLookup imagePathLookup_;
    const std::shared_ptr<const AppSettings> settings_;
    JobStampGenerator& stamps_;
    // Two changes of one photo (two jobs' "._zema_tmp_" files, a job and a staff rotate) must
    // not overlap.
    const std::shared_ptr<PhotoFileGuards> photoGuards_;
};

}  // namespace mevo
