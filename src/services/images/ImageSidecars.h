#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace mevo {

namespace plist {
class Value;
}

// The photographer's marks for one file, from the property-list sidecars beside it.
struct ImageSidecarFlags {
    bool hero = false;   // "fFavorite"
    bool addOn = false;  // "fAddOn"
    bool keep = true;    // not "fTrashMe"; a rejected shot is hidden from kiosk searches
    bool operator==(const ImageSidecarFlags&) const = default;
};

// File name (exact case) -> flags.
using SidecarFlagMap = std::unordered_map<std::string, ImageSidecarFlags>;

// Sidecars are the regular files directly in `folder` whose names end with
// "_preview.plist" (case-sensitive) and do not begin with "."; in listing order. Empty
// when the folder cannot be listed.
std::vector<std::filesystem::path> sidecarFiles(const std::filesystem::path& folder);

// What changes when a sidecar of the list is added, removed or rewritten: their count and
// the newest modification time (nanoseconds since the reference date; an unreadable time
// counts as the earliest).
std::string sidecarSignature(const std::vector<std::filesystem::path>& files);

// The entries of one sidecar: root dictionary, "imagelist" an array of dictionaries only,
// each entry keyed by the last component of its "mPath". A boolean or an integer 0/1
// counts; anything else is missing. Empty on any failure: unreadable, over 8 MiB, not a
// property list, over-deep or otherwise hostile, or of the wrong shape.
SidecarFlagMap readSidecarFile(const std::filesystem::path& file);

// The entries of a sidecar already parsed, by the same rules; empty when of the wrong shape.
SidecarFlagMap sidecarFlags(const plist::Value& root);

// All sidecars of a folder merged; a later file wins over an earlier one per file name.
SidecarFlagMap readFolderSidecars(const std::filesystem::path& folder);

}  // namespace mevo
