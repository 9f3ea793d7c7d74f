#include "services/media/KioskFolderImages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <unistd.h>

#include "platform/ContainedPath.h"
#include "platform/FileMove.h"
#include "platform/Unicode.h"

namespace mevo {
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 8> kImageExtensions = {"png",  "jpg", "jpeg", "gif",
                                                              "tiff", "tif", "webp", "heic"};

bool isHidden(const fs::path& path) { return path.filename().string().starts_with('.'); }

// Names in code-point order of their composed form, case-sensitive; equal names keep their
// listing order.
template <typename Item>
void sortByName(std::vector<Item>& items) {
    std::vector<std::pair<std::string, Item>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items) keyed.emplace_back(unicode::toNfc(item.name), std::move(item));
    // UTF-8 byte order is code-point order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& [key, item] : keyed) items.push_back(std::move(item));
}

// Entries directly in `folder` that `keep` accepts by their own status (a link is a link);
// nothing when the folder cannot be listed.
template <typename Keep>
std::vector<fs::path> listEntries(const fs::path& folder, Keep keep) {
    std::vector<fs::path> kept;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return kept;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) return {};
        const auto& path = entries->path();
        if (isHidden(path)) continue;
        std::error_code statusError;
        const auto status = entries->symlink_status(statusError);
        if (!statusError && keep(status, path)) kept.push_back(path);
    }
    if (error) return {};
    return kept;
}

std::string describe(std::errc code) { return std::make_error_code(code).message(); }

// Whether `folder` is outside `base`, or reached from it through a link (a "Themes" made a
// link would lead the listing and the uploads out of the kiosk folder). The folder itself is
// judged by its callers.
bool leadsOut(const fs::path& base, const fs::path& folder) {
    const auto relative = folder.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..") return true;
    fs::path walked = base;
    auto part = relative.begin();
    for (auto next = std::next(part); next != relative.end(); part = next++) {
        walked /= *part;
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(walked, error))) return true;
    }
    return false;
}

}  // namespace

KioskFolderImages::KioskFolderImages(fs::path kioskFolder) : kioskFolder_(std::move(kioskFolder)) {}

std::string KioskFolderImages::displayName(const fs::path& path) {
    const std::string name = path.filename().string();
    if (unicode::isValidUtf8(name)) return name;
    return unicode::fromCodePoints(unicode::toCodePoints(name));
}

bool KioskFolderImages::isImageName(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) != kImageExtensions.end();
}

std::vector<KioskImageFolder> KioskFolderImages::folders() const {
    std::vector<KioskImageFolder> themes;
    // A "Themes" made a link lists nothing: its folders are not the kiosk folder's.
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(kioskFolder_ / "Themes", error))) {
        for (auto& path : listEntries(kioskFolder_ / "Themes", [](const fs::file_status& status, const fs::path&) {
                 return fs::is_directory(status);
             })) {
            themes.push_back({displayName(path), path});
        }
    }
    sortByName(themes);
    std::vector<KioskImageFolder> result{{std::string(kUncategorized), kioskFolder_ / kUncategorized}};
    result.insert(result.end(), themes.begin(), themes.end());
    return result;
}

std::vector<KioskImage> KioskFolderImages::images(const fs::path& folder) const {
    // The folder itself is no link either: "Uncategorized" made a link would lead out.
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)) || leadsOut(kioskFolder_, folder)) return {};
    std::vector<KioskImage> result;
    for (auto& path : listEntries(folder, [](const fs::file_status& status, const fs::path& entry) {
             return fs::is_regular_file(status) && isImageName(entry.filename().string());
         })) {
        result.push_back({displayName(path), path});
    }
    sortByName(result);
    return result;
}

KioskUploadResult KioskFolderImages::upload(const fs::path& folder, const std::vector<fs::path>& files) const {
    KioskUploadResult result;
    if (leadsOut(kioskFolder_, folder)) {
        result.failure = describe(std::errc::not_a_directory);
        return result;
    }
    std::error_code error;
    const auto status = fs::symlink_status(folder, error);
    if (!fs::exists(status)) {
        fs::create_directories(folder, error);
        if (error) {
            result.failure = error.message();
            return result;
        }
    } else if (!fs::is_directory(status)) {
        result.failure = describe(std::errc::not_a_directory);
        return result;
    }
    for (const auto& file : files) {
        const auto target = containedPath(folder, file.filename().string());
        if (!target) {
            result.failure = describe(std::errc::invalid_argument);
            continue;
        }
        // Taken already: left untouched, and no failure. The no-replace copy below keeps it
        // so even when the name is taken between this look and the rename.
        std::error_code lookError;
        if (fs::exists(fs::symlink_status(*target, lookError))) continue;
        const auto copied = copyFileIntoPlace(file, *target, Placement::keepExisting);
        if (copied == std::errc::file_exists) continue;
        if (copied) {
            result.failure = copied.message();
            continue;
        }
        result.copied.push_back(*target);
    }
    return result;
}

std::optional<std::string> KioskFolderImages::remove(const fs::path& image) const {
    if (leadsOut(kioskFolder_, image.parent_path())) return describe(std::errc::not_a_directory);
    // unlink, not remove: a folder put in the file's place is never taken with it.
    if (::unlink(image.c_str()) != 0) return std::error_code(errno, std::generic_category()).message();
    return std::nullopt;
}

}  // namespace mevo
