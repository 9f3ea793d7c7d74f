#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace mevo {

// Pixel size of a still image as stored in its header (no orientation applied), read
// without decoding pixels. The format is told by content, not by name: JPEG through our
// own marker walk (platform/JpegMarkers.h), PNG from its IHDR chunk, TIFF and BMP from
// libvips's header read. Anything else, and any malformed or zero size, is nullopt.
struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

std::optional<PixelSize> readPixelSize(const std::filesystem::path& path);

// The IHDR size of an in-memory PNG; nullopt unless the signature and a first IHDR chunk
// of length 13 are there with both sides in 1...2^31-1.
std::optional<PixelSize> pngPixelSize(std::string_view bytes);

}  // namespace mevo
