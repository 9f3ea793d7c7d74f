/*
 * Lists the sub-folders of one fixed folder under a base path, and the XML file names inside one
 * of those sub-folders. Both lists come from one shared directory walk that takes a filter, skips
 * dot names and sorts at the end. The overloads taking settings resolve the base folder and hand
 * over to the path overloads, so nothing is kept between calls.
 */
#include "services/catalog/PreviewTemplateListing.h"

#include <algorithm>
#include <functional>
#include <system_error>

#include "platform/ContainedPath.h"
#include "state/WorkFolders.h"

namespace mevo {

namespace fs = std::filesystem;

namespace {

// Names of the entries of `folder` that `keep` accepts, in byte order. A folder that cannot be
// listed, or stops listing part way, lists nothing rather than a misleading part.
std::vector<std::string> namesIn(const fs::path& folder, const std::function<bool(const fs::directory_entry&, const std::string&)>& keep) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return {};
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) return {};
        const std::string name = entries->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        if (keep(*entries, name)) names.push_back(name);
    }
    // A failed increment() makes the iterator equal to `end`, so the loop stops as if it were
    // done; this check tells the two apart.
    if (error) return {};
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers ASCII letters only, so "A.XML" passes. The length test keeps the iterator arithmetic
// inside the string.
bool endsWithXml(const std::string& name) {
    constexpr std::string_view suffix = ".xml";
    if (name.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char wanted, char c) { return wanted == (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c); });
}

}  // namespace

fs::path PreviewTemplateListing::folderUnder(const fs::path& base) { return base / "Templates" / "Preview Templates"; }

std::vector<std::string> PreviewTemplateListing::categories(const fs::path& base) {
    return namesIn(folderUnder(base), [](const fs::directory_entry& entry, const std::string&) {
        std::error_code error;
        // symlink_status() looks at the link itself, so a link to a folder does not count as one.
        const auto status = entry.symlink_status(error);
        return !error && fs::is_directory(status);
    });
}

std::vector<std::string> PreviewTemplateListing::templates(const fs::path& base, std::string_view category) {
    // A category is a single component, so "a/b" ends here whatever containedPath() would make of
    // it.
    if (category.find('/') != std::string_view::npos) return {};
    const auto folder = containedPath(folderUnder(base), category);
    if (!folder) return {};
    return namesIn(*folder, [](const fs::directory_entry&, const std::string& name) { return endsWithXml(name); });
}

std::vector<std::string> PreviewTemplateListing::categories(const AppSettings& settings, const BookmarkService* grants) {
    return categories(WorkFolders::resolve(settings, grants).base);
}

std::vector<std::string> PreviewTemplateListing::templates(const AppSettings& settings, const BookmarkService* grants,
                                                           std::string_view category) {
    return templates(WorkFolders::resolve(settings, grants).base, category);
}

}  // namespace mevo
