#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mevo {

class AppSettings;
class BookmarkService;

// The preview templates folder as the theme editor's default-template pickers see it: its
// category folders, then one category's template file names. Reads the disk directly and
// takes no catalog lock; the base folder may be a slow share, so callers run it off the UI
// thread. Every list is in byte order; an unreadable or missing folder lists nothing.
class PreviewTemplateListing {
public:
    // "Templates/Preview Templates" under `base`.
    static std::filesystem::path folderUnder(const std::filesystem::path& base);

    // Sub-folders (links not followed), names beginning with "." left out.
    static std::vector<std::string> categories(const std::filesystem::path& base);
    // Entries of one category whose names end ".xml" in any letter case. The category is
    // outside text (a theme file travels in bundles): anything but one contained path
    // component lists nothing.
    static std::vector<std::string> templates(const std::filesystem::path& base, std::string_view category);

    // The same over the base folder resolved now from the settings and the granted folder.
    static std::vector<std::string> categories(const AppSettings& settings, const BookmarkService* grants);
    static std::vector<std::string> templates(const AppSettings& settings, const BookmarkService* grants,
                                              std::string_view category);
};

}  // namespace mevo
