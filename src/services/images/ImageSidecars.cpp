#include "services/images/ImageSidecars.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/Clock.h"
#include "platform/PropertyList.h"

namespace mevo {
namespace {

constexpr std::string_view kSidecarSuffix = "_preview.plist";

// A boolean, or an integer that is exactly 0 or 1; anything else counts as missing.
std::optional<bool> flagValue(const plist::Value* value) {
    if (!value) return std::nullopt;
    if (const bool* flag = value->boolean()) return *flag;
    if (const std::int64_t* number = value->integer()) {
        if (*number == 0 || *number == 1) return *number == 1;
    }
    return std::nullopt;
}

// The last "/"-separated component, trailing "/" ignored.
std::string lastComponent(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::vector<std::filesystem::path> sidecarFiles(const std::filesystem::path& folder) {
    // Listed with readdir itself: every search lists its folders, and the entries that are
    // no sidecar (nearly all of them) cost a name comparison and nothing more.
    std::vector<std::filesystem::path> files;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), &::closedir);
    if (!directory) return files;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with('.') || !name.ends_with(kSidecarSuffix)) continue;
        auto file = folder / name;
        if (entry->d_type != DT_REG) {
            // A link is taken for what it leads to; a file system that gives no type is asked.
            struct stat info {};
            if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        }
        files.push_back(std::move(file));
    }
    return files;
}

std::string sidecarSignature(const std::vector<std::filesystem::path>& files) {
    std::int64_t newest = std::numeric_limits<std::int64_t>::min();
    for (const auto& file : files) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) continue;
        const std::int64_t nanos =
            (static_cast<std::int64_t>(info.st_mtim.tv_sec) - static_cast<std::int64_t>(kReferenceDateUnixSeconds)) *
                1'000'000'000 +
            info.st_mtim.tv_nsec;
        newest = std::max(newest, nanos);
    }
    return std::to_string(files.size()) + "@" + std::to_string(newest);
}

SidecarFlagMap readSidecarFile(const std::filesystem::path& file) {
    const auto root = plist::readFile(file);
    if (!root) return {};
    return sidecarFlags(*root);
}

SidecarFlagMap sidecarFlags(const plist::Value& root) {
    const plist::Value* list = root.member("imagelist");
    const plist::Array* entries = list ? list->array() : nullptr;
    if (!entries) return {};
    for (const auto& entry : *entries) {
        if (!entry.dictionary()) return {};  // one odd element voids the whole file
    }
    SidecarFlagMap flags;
    for (const auto& entry : *entries) {
        const plist::Value* path = entry.member("mPath");
        const std::string* pathText = path ? path->string() : nullptr;
        if (!pathText || pathText->empty()) continue;
        const std::string name = lastComponent(*pathText);
        if (name.empty()) continue;
        ImageSidecarFlags marks;
        marks.hero = flagValue(entry.member("fFavorite")).value_or(false);
        marks.addOn = flagValue(entry.member("fAddOn")).value_or(false);
        marks.keep = !flagValue(entry.member("fTrashMe")).value_or(false);
        flags.insert_or_assign(name, marks);
    }
    return flags;
}

SidecarFlagMap readFolderSidecars(const std::filesystem::path& folder) {
    SidecarFlagMap merged;
    for (const auto& file : sidecarFiles(folder)) {
        for (auto& [name, marks] : readSidecarFile(file)) merged.insert_or_assign(name, marks);
    }
    return merged;
}

}  // namespace mevo
