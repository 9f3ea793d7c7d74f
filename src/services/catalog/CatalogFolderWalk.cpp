#include "services/catalog/CatalogFolderWalk.h"

#include <system_error>

#include "platform/ContainedPath.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

void walkBelow(const fs::path& root, const fs::path& folder, const std::string& prefix,
               const std::function<void(const CatalogItem&)>& visit) {
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error) return;
    for (; listing != fs::directory_iterator(); listing.increment(error)) {
        if (error) return;
        const fs::path& location = listing->path();
        const std::string name = location.filename().string();
        if (name.empty() || name.front() == '.') continue;
        const std::string relativePath = prefix.empty() ? name : prefix + "/" + name;

        std::error_code statusError;
        const auto own = fs::symlink_status(location, statusError);
        if (statusError) continue;
        if (fs::is_directory(own)) {
            walkBelow(root, location, relativePath, visit);
            continue;
        }
        const auto target = fs::status(location, statusError);
        // Only regular files: reading a pipe or a device would hang the caller holding the lock.
        if (statusError || !fs::is_regular_file(target)) continue;
        if (!isServableCatalogPath(root, relativePath)) continue;
        visit({location, relativePath});
    }
}

}  // namespace

bool isServableCatalogPath(const fs::path& root, const std::string& relativePath) {
    return containedPath(root, relativePath).has_value();
}

bool walkCatalogFolder(const fs::path& root, const std::function<void(const CatalogItem&)>& visit) {
    std::error_code error;
    if (!fs::is_directory(root, error)) return false;
    fs::directory_iterator probe(root, error);
    if (error) return false;
    walkBelow(root, root, "", visit);
    return true;
}

}  // namespace mevo
