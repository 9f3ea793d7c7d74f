#pragma once

#include <filesystem>
#include <string_view>

namespace mevo {

// A hidden folder inside the folder jobs go to, where jobs are built before they are moved in
// whole: the same file system, so the move is a rename. Removed with everything left in it
// when it goes out of scope (a removal error is ignored; the launch clean-up takes what a
// crash leaves).
class StagingFolder {
public:
    // Throws JobError when the folder cannot be made.
    StagingFolder(const std::filesystem::path& destination, std::string_view orderId);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace mevo
