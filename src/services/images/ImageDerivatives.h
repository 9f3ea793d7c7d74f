#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mevo {

// Naming and sizing of the cached thumbnails and previews. Stateless; any thread.

// A label ("thumb_400", "preview_1920", "preview_full") and the longest side it allows.
struct DerivativeKind {
    std::string label;
    double maxSide = 0;
};

DerivativeKind thumbnailKind(std::int64_t thumbnailMaxWidth);
// A limit of 0 or less is "preview_full": never scaled.
DerivativeKind previewKind(std::int64_t previewMaxWidth);

struct DerivativeSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool scaled = false;
    bool operator==(const DerivativeSize&) const = default;
};

// Both sides scaled by maxSide / longer side (never above 1), each truncated to whole
// pixels: 6000x4000 at 400 gives 400x266. nullopt when a side truncates to 0.
std::optional<DerivativeSize> derivativeSize(std::int64_t width, std::int64_t height, double maxSide);

// "<cacheBase>/thumbnails/<id>_<label>.jpg" when the label begins with "thumb", else
// under "previews".
std::filesystem::path derivativeCacheFile(const std::filesystem::path& cacheBase, std::string_view id,
                                          std::string_view label);

// The quoted tag "\"<id>_<label>\"".
std::string derivativeTag(std::string_view id, std::string_view label);

// A composite's file name as the kiosk sends it: not empty, not ".", no "/", no "..", no
// control characters (a NUL would cut the name at the file system).
bool isValidDerivedImageName(std::string_view name);

}  // namespace mevo
