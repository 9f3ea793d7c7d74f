#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mevo {

// One folder of the kiosk folder that holds theme images: "Uncategorized" or a theme's folder.
// Two folders may share a name (a theme called "Uncategorized"): the path tells them apart.
struct KioskImageFolder {
    std::string name;  // as shown: UTF-8, bytes that are not replaced by U+FFFD
    std::filesystem::path path;
    bool operator==(const KioskImageFolder&) const = default;
};

// One image file lying directly in a listed folder.
struct KioskImage {
    std::string name;  // as shown
    std::filesystem::path path;
    bool operator==(const KioskImage&) const = default;
};

struct KioskUploadResult {
    std::vector<std::filesystem::path> copied;  // where the new files now are
    // The system's description of the last failure; a name already taken is none.
    std::optional<std::string> failure;
};

// The image files themes use, handled file by file inside the kiosk folder, with no index:
// "Uncategorized" and every folder directly under "Themes". Nothing is reached through a
// link: entries are judged by what they are themselves, so a link is never listed and an
// upload never writes through one. Every call touches the disk; run it off the UI thread.
class KioskFolderImages {
public:
    static constexpr std::string_view kUncategorized = "Uncategorized";

    explicit KioskFolderImages(std::filesystem::path kioskFolder);

    // "Uncategorized" first, listed whether or not it exists yet, then the theme folders in
    // name order. A "Themes" that cannot be listed adds nothing.
    std::vector<KioskImageFolder> folders() const;
    // The folder's image files in name order; empty when it cannot be listed.
    std::vector<KioskImage> images(const std::filesystem::path& folder) const;
    // Copies each file into `folder` under its own name, creating the folder with its parents
    // first. A name already there is skipped and left as it is; a failed copy leaves nothing
    // and the batch goes on. A folder that cannot be made copies nothing.
    KioskUploadResult upload(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files) const;
    // Deletes the file for good; the system's description when that failed.
    std::optional<std::string> remove(const std::filesystem::path& image) const;

    // One of the eight image extensions, compared lower-cased.
    static bool isImageName(std::string_view name);
    // A file name as shown: invalid UTF-8 replaced.
    static std::string displayName(const std::filesystem::path& path);

private:
    std::filesystem::path kioskFolder_;
};

}  // namespace mevo
