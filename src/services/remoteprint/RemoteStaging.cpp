/*
 * Ties the staging folder's life on disk to the object's scope: made in the constructor, removed
 * in the destructor.
 */
#include "services/remoteprint/RemoteStaging.h"

#include <system_error>

#include "services/jobs/JobError.h"
#include "services/remoteprint/RemotePrintNames.h"

namespace mevo {

StagingFolder::StagingFolder(const std::filesystem::path& destination, std::string_view orderId)
    : path_(destination / stagingFolderName(orderId)) {
    std::error_code error;
    std::filesystem::create_directories(path_, error);
    if (error) throw fileError("Cannot create folder", path_, error);
}

StagingFolder::~StagingFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace mevo
