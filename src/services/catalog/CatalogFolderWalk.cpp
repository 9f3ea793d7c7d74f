/*
 * Walks a folder tree and hands the caller the files that pass one shared test of name, kind and
 * place. walkCatalogFolder checks the root, then walkBelow recurses with that root carried along,
 * so a file is tested by its full path from the top. Nothing is kept between calls. The excluded
 * folders must arrive in canonical form, since they are compared with resolved paths.
 */
#include "services/catalog/CatalogFolderWalk.h"

#include <array>
#include <system_error>

#include "platform/ContainedPath.h"
#include "platform/Unicode.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 18> kCatalogueKinds = {"xml",  "json", "png",  "jpg", "jpeg", "gif",
                                                              "bmp",  "tif",  "tiff", "webp", "heic", "heif",
                                                              "pdf",  "mp4",  "mov",  "m4v", "ttf",  "otf"};

// Resolves links first, so a folder reached under another spelling is still recognised. The weak
// form also accepts a path whose last parts do not exist.
bool isInsideAny(const fs::path& location, const std::vector<fs::path>& excluded) {
    if (excluded.empty()) return false;
    std::error_code error;
    const auto canonical = fs::weakly_canonical(location, error);
    if (error) return true;  // cannot tell: not served
    for (const auto& folder : excluded) {
        if (isSameOrBelow(canonical, folder)) return true;
    }
    return false;
}

// Tests the first character of each component: "a/.b/c.png" is refused at index 2, and ".." counts
// as hidden too. After a trailing slash `start` equals the size, hence the bound check before the
// character is read.
bool hasHiddenComponent(const std::string& relativePath) {
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        const auto end = relativePath.find('/', start);
        if (start < relativePath.size() && relativePath[start] == '.') return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

void walkBelow(const fs::path& root, const fs::path& folder, const std::string& prefix,
               const std::function<void(const CatalogItem&)>& visit, const std::vector<fs::path>& excluded) {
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
        // The link itself is examined here, not its target. A link to a folder is therefore no
        // directory at this point, and the status call below, which follows links, drops it as not
        // regular; this keeps the recursion free of loops.
        const auto own = fs::symlink_status(location, statusError);
        if (statusError) continue;
        if (fs::is_directory(own)) {
            if (!isInsideAny(location, excluded)) walkBelow(root, location, relativePath, visit, excluded);
            continue;
        }
        const auto target = fs::status(location, statusError);
        // Only regular files: reading a pipe or a device would hang the caller holding the lock.
        if (statusError || !fs::is_regular_file(target)) continue;
        if (!isServableCatalogPath(root, relativePath, excluded)) continue;
        visit({location, relativePath});
    }
}

}  // namespace

bool isCatalogueKind(std::string_view fileName) {
    // Only the last dot counts: "a.b.PNG" gives "png". A name like ".png" has no extension by this
    // rule, and "name." gives an empty one that matches no kind.
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string extension = unicode::toLower(fileName.substr(dot + 1));
    for (const auto kind : kCatalogueKinds) {
        if (extension == kind) return true;
    }
    return false;
}

bool isServableCatalogPath(const fs::path& root, const std::string& relativePath, const std::vector<fs::path>& excluded) {
    if (hasHiddenComponent(relativePath)) return false;
    const auto slash = relativePath.rfind('/');
    if (!isCatalogueKind(slash == std::string::npos ? relativePath : relativePath.substr(slash + 1))) return false;
    const auto resolved = containedPath(root, relativePath);
    return resolved && !isInsideAny(*resolved, excluded);
}

std::vector<fs::path> canonicalFolders(const std::vector<fs::path>& folders) {
    std::vector<fs::path> canonical;
    for (const auto& folder : folders) canonical.push_back(canonicalForm(folder));
    return canonical;
}

bool walkCatalogFolder(const fs::path& root, const std::function<void(const CatalogItem&)>& visit,
                       const std::vector<fs::path>& excluded) {
    std::error_code error;
    if (!fs::is_directory(root, error)) return false;
    // walkBelow returns silently when a folder cannot be listed, so the root is opened once here
    // to tell an unreadable root (false) from an empty one (true, no visits).
    fs::directory_iterator probe(root, error);
    if (error) return false;
    walkBelow(root, root, "", visit, excluded);
    return true;
}

}  // namespace mevo
