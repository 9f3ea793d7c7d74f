/*
 * Builds the path and folder names of a job purely as text, without touching the disk. jobPathText
 * builds on jobFolderName, so the folder's suffix is defined in one place.
 */
#include "services/jobs/JobFolderLayout.h"

namespace mevo {

// For example, "/data/images/" and "/a/b.jpg" give "data/images/a/b.jpg"; an empty relative path
// gives "data/images" with no slash at the end.
std::string mirroredImagePath(const std::filesystem::path& imagesFolder, std::string_view relativePath) {
    std::string text = imagesFolder.string();
    while (!text.empty() && text.back() == '/') text.pop_back();
    while (!relativePath.empty() && relativePath.front() == '/') relativePath.remove_prefix(1);
    if (!relativePath.empty()) {
        text += '/';
        text += relativePath;
    }
    std::size_t leading = 0;
    while (leading < text.size() && text[leading] == '/') ++leading;
    return text.substr(leading);
}

std::string jobFolderName(std::string_view stamp) { return std::string(stamp) + ".zemajob"; }

std::string jobPathText(std::string_view stamp) { return "Jobs/Pending/" + jobFolderName(stamp); }

std::string lastPathComponent(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace mevo
