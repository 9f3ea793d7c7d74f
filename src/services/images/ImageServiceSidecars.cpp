// The photographer's sidecar flags, cached per folder.
#include "services/images/ImageService.h"

namespace mevo {
// Callers in this file take mutex_ first, because sidecarCache_ is read and written here without a
// lock of its own. The folder is listed and its sidecars are statted on every call; a matching
// signature saves only the parsing.
std::shared_ptr<const SidecarFlagMap> ImageService::sidecarFlagsLocked(const std::filesystem::path& folder) {
    const auto files = sidecarFiles(folder);
    if (files.empty()) {
        sidecarCache_.erase(folder.native());
        return std::make_shared<const SidecarFlagMap>();
    }
    // Taken before the sidecars are parsed: a file rewritten in between leaves newer flags under
    // the older signature, so the next call sees a mismatch and reads again. The reverse order
    // could keep old flags under a new signature.
    std::string signature = sidecarSignature(files);
    const auto cached = sidecarCache_.find(folder.native());
    if (cached != sidecarCache_.end() && cached->second.signature == signature) return cached->second.flags;
    auto flags = std::make_shared<const SidecarFlagMap>(readFolderSidecars(folder));
    sidecarCache_.insert_or_assign(folder.native(), SidecarCacheEntry{std::move(signature), flags});
    return flags;
}

SidecarFlagMap ImageService::sidecarFlags(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    return *sidecarFlagsLocked(folder);
}

std::vector<ImageInfo> ImageService::applySidecarFlagsLocked(const ImageIndex& index, const std::vector<ImageInfo>& images) {
    std::vector<ImageInfo> result;
    result.reserve(images.size());
    std::unordered_map<std::string, std::shared_ptr<const SidecarFlagMap>> folders;  // resolved once per call
    for (const auto& image : images) {
        const auto location = index.files.find(image.id);
        // An image the index doesn't know has no folder to look in, so it passes through with its
        // flags unchanged.
        if (location == index.files.end()) {
            result.push_back(image);
            continue;
        }
        const auto folder = location->second.parent_path();
        auto& flags = folders[folder.native()];
        if (!flags) flags = sidecarFlagsLocked(folder);
        ImageInfo copy = image;
        const auto marks = flags->find(image.filename);
        if (marks != flags->end()) {
            // A rejected photo is left out, so the result can be shorter than the input.
            if (!marks->second.keep) continue;
            copy.hero = marks->second.hero;
            copy.addOn = marks->second.addOn;
        } else {
            // Marks are cleared when no sidecar names the file, so flags the image came in with
            // don't outlive their sidecar.
            copy.hero = false;
            copy.addOn = false;
        }
        result.push_back(std::move(copy));
    }
    return result;
}

std::vector<ImageInfo> ImageService::applySidecarFlags(std::vector<ImageInfo> images) {
    const auto index = currentIndex();
    std::lock_guard lock(mutex_);
    return applySidecarFlagsLocked(*index, images);
}

}  // namespace mevo
