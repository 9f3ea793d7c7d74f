#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace mevo {

// Decoding, scaling, turning and encoding of still images (libvips). Stateless; any thread.

// Sources whose header claims more pixels than this are refused before any decoding: a
// small file can announce a picture that would take gigabytes to decode.
inline constexpr std::uint64_t kMaxDecodedPixels = 200'000'000;

enum class ImageTransformFailure { unreadable, encodeFailed };

struct ImageTransformResult {
    std::optional<std::string> bytes;  // set on success
    ImageTransformFailure failure = ImageTransformFailure::unreadable;
};

struct ImagePixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The stored pixel size of a still image that may be decoded (read from its header, no
// orientation applied); nullopt when it cannot be read or exceeds kMaxDecodedPixels.
std::optional<ImagePixelSize> decodableImageSize(const std::filesystem::path& source);

// The first image of `source` as stored, scaled to exactly width x height, as a JPEG of
// the given quality (1...100) without metadata.
ImageTransformResult scaledJpeg(const std::filesystem::path& source, int width, int height, int quality);

enum class QuarterTurn { clockwise, counterClockwise, half };
enum class RotatedFormat { png, jpeg };

// The first image of `source` as stored, turned, as 8-bit RGB without metadata: PNG
// (alpha kept) or JPEG at quality 93 (alpha flattened).
ImageTransformResult rotatedImage(const std::filesystem::path& source, QuarterTurn turn, RotatedFormat format);

}  // namespace mevo
