/*
 * Claims a new job folder by trying stamps until mkdir succeeds. The folder's creation is itself
 * the test for a free name, so two processes cannot both take the same one.
 */
#include "services/jobs/JobFolderCreation.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

#include "services/jobs/JobError.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/jobs/JobStampGenerator.h"

namespace mevo {

namespace fs = std::filesystem;

NewJobFolder makeExclusiveJobFolder(const fs::path& parent, JobStampGenerator& stamps) {
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) throw fileError("Cannot create folder", parent, error);
    constexpr int kAttempts = 1000;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string stamp = stamps.nextStamp();
        fs::path path = parent / jobFolderName(stamp);
        if (::mkdir(path.c_str(), 0755) == 0) return {std::move(stamp), std::move(path)};
        // Only a taken name is worth another stamp; other errors, such as missing permission,
        // would repeat, so they end the loop at once.
        if (errno != EEXIST) throw fileError("Cannot create folder", path, std::error_code(errno, std::generic_category()));
    }
    throw JobError("Cannot create a job folder in " + parent.string() + ": every name is taken");
}

}  // namespace mevo
