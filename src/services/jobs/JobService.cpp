#include "services/jobs/JobService.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

#include "services/images/PhotoFileGuards.h"
#include "services/jobs/JobDocument.h"
#include "services/jobs/JobError.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/jobs/JobStampGenerator.h"
#include "state/AppSettings.h"

namespace mevo {

namespace fs = std::filesystem;

JobFolders JobFolders::under(const fs::path& baseFolder, const fs::path& imagesFolder) {
    return {baseFolder / "Jobs" / "Pending", imagesFolder, baseFolder / "Templates", baseFolder / "Packages",
            baseFolder / "Outputs"};
}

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
    std::error_code error;
    fs::create_directories(folders_.jobsPending, error);
    if (error) throw fileError("Cannot create folder", folders_.jobsPending, error);
    // The folder is made exclusively: a stamp whose folder already exists (another process,
    // a clock set back across a day already written) is passed over for the next one.
    constexpr int kAttempts = 1000;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string stamp = stamps_.nextStamp();
        fs::path path = folders_.jobsPending / jobFolderName(stamp);
        if (::mkdir(path.c_str(), 0755) == 0) return {std::move(stamp), std::move(path)};
        if (errno != EEXIST) throw fileError("Cannot create folder", path, std::error_code(errno, std::generic_category()));
    }
    throw JobError("Cannot create a job folder in " + folders_.jobsPending.string() + ": every name is taken");
}

std::string JobService::zemaVersion() const {
    return settings_ ? settings_->zemaVersion() : kDefaultZemaVersion;
}

}  // namespace mevo
