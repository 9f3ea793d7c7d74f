/*
 * Looks up catalogue XML documents on disk, with listing errors and XMLReadError ending in an
 * empty result instead of an exception. loadCatalogOutput tries the path in the url first; when
 * that is empty, is no regular file or does not parse, control falls through to findCatalogFile,
 * and its pick gets the one remaining try.
 */
#include "services/jobs/CatalogFiles.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/XmlDocument.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// Sorting keeps the pick the same on every file system; the exact name keeps "4x6" from
// picking "14x6.xml".
std::optional<fs::path> findCatalogFile(const fs::path& folder, const std::string& needle) {
    if (needle.empty()) return std::nullopt;
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : listing) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::string exact = needle + ".xml";
    // The binary search is valid only because the names were sorted just above.
    if (std::binary_search(names.begin(), names.end(), exact)) return folder / exact;
    for (const auto& name : names) {
        // With "4x6_b.xml" and "4x6_a.xml" in the folder and no "4x6.xml", the needle "4x6" gives
        // "4x6_a.xml".
        if (endsWith(name, ".xml") && name.find(needle) != std::string::npos) return folder / name;
    }
    return std::nullopt;
}

std::unique_ptr<pugi::xml_document> tryLoadXMLDocument(const fs::path& file) {
    try {
        return loadXMLDocument(file);
    } catch (const XMLReadError&) {
        return nullptr;
    }
}

std::unique_ptr<pugi::xml_document> loadCatalogOutput(const fs::path& outputsFolder, const std::string& name,
                                                      const std::string& url) {
    if (!url.empty()) {
        std::error_code error;
        // The error_code overload turns a bad path into false, so the lookup by name still runs.
        if (fs::is_regular_file(url, error)) {
            if (auto document = tryLoadXMLDocument(url)) return document;
        }
    }
    const auto file = findCatalogFile(outputsFolder, name);
    if (!file) return nullptr;
    return tryLoadXMLDocument(*file);
}

}  // namespace mevo
