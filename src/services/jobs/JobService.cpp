/*
 * Holds what jobs share, the folder layout and the collaborators kept from construction, plus two
 * helpers createJob calls: one for a job's stamp and folder, one for its document's version.
 */
#include "services/jobs/JobService.h"

#include "services/images/PhotoFileGuards.h"
#include "services/jobs/JobDocument.h"
#include "services/jobs/JobError.h"
#include "services/jobs/JobFolderCreation.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/jobs/JobStampGenerator.h"
#include "state/AppSettings.h"

namespace mevo {

namespace fs = std::filesystem;

// The values fill JobFolders in declaration order; all five are paths, so a swapped pair would
// still compile.
JobFolders JobFolders::under(const fs::path& baseFolder, const fs::path& imagesFolder) {
    return {baseFolder / "Jobs" / "Pending", imagesFolder, baseFolder / "Templates", baseFolder / "Packages",
            baseFolder / "Outputs"};
}

// `stamps` is kept by reference and must outlive the service. With null `photoGuards`, the private
// guards exclude only this service's own jobs from each other.
JobService::JobService(JobFolders folders, std::shared_ptr<DatabaseService> database, ImagePathLookup imagePathLookup,
                       std::shared_ptr<const AppSettings> settings, JobStampGenerator& stamps,
                       std::shared_ptr<PhotoFileGuards> photoGuards)
    : folders_(std::move(folders)),
      database_(std::move(database)),
      imagePathLookup_(std::move(imagePathLookup)),
      settings_(std::move(settings)),
      stamps_(stamps),
      photoGuards_(photoGuards ? std::move(photoGuards) : std::make_shared<PhotoFileGuards>()) {}

JobService::JobFolder JobService::makeJobFolder() {
    auto folder = makeExclusiveJobFolder(folders_.jobsPending, stamps_);
    return {std::move(folder.stamp), std::move(folder.path)};
}

// Asked again for each job.xml, not cached; null settings give the default.
std::string JobService::zemaVersion() const {
    return settings_ ? settings_->zemaVersion() : kDefaultZemaVersion;
}

}  // namespace mevo
