#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/WireRecord.h"
#include "platform/Clock.h"

// The records of the media library's "MediaLibraryIndex.json": reusable screen artwork kept
// apart from any theme. Instants and UUIDs as in the theme index.
namespace mevo {

struct MediaAsset {
    std::string id;    // upper-case UUID text
    std::string file;  // a name inside the library folder, never a path
    std::string slotKey;
    std::optional<std::string> language;  // "es", "fr", or none for the standard image
    std::string setName;
    std::optional<std::int64_t> pixelWidth;
    std::optional<std::int64_t> pixelHeight;
    Clock::TimePoint addedAt;

    static MediaAsset fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const MediaAsset&) const = default;
};

// A default-constructed index is the empty library: version 1, no assets.
struct MediaLibraryIndex {
    std::int64_t schemaVersion = 1;
    std::vector<MediaAsset> assets;  // in the order added

    static MediaLibraryIndex fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const MediaLibraryIndex&) const = default;
};

}  // namespace mevo
