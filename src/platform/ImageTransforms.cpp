#include "platform/ImageTransforms.h"

#include <glib.h>
#include <vips/vips8>

#include "platform/ImageHeader.h"
#include "platform/Vips.h"

namespace mevo {
namespace {

std::string takeBuffer(void* buffer, std::size_t size) {
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

ImageTransformResult failure(ImageTransformFailure kind) { return ImageTransformResult{std::nullopt, kind}; }

VipsAngle vipsAngle(QuarterTurn turn) {
    switch (turn) {
        case QuarterTurn::clockwise: return VIPS_ANGLE_D90;
        case QuarterTurn::counterClockwise: return VIPS_ANGLE_D270;
        case QuarterTurn::half: return VIPS_ANGLE_D180;
    }
    return VIPS_ANGLE_D0;
}

}  // namespace

std::optional<ImagePixelSize> decodableImageSize(const std::filesystem::path& source) {
    const auto size = readPixelSize(source);
    if (!size) return std::nullopt;
    if (static_cast<std::uint64_t>(size->width) * size->height > kMaxDecodedPixels) return std::nullopt;
    return ImagePixelSize{size->width, size->height};
}

ImageTransformResult scaledJpeg(const std::filesystem::path& source, int width, int height, int quality) {
    startVips();
    vips::VImage image;
    try {
        image = vips::VImage::thumbnail(source.c_str(), width,
                                        vips::VImage::option()
                                            ->set("height", height)
                                            ->set("size", VIPS_SIZE_FORCE)
                                            ->set("no_rotate", true));
    } catch (const vips::VError&) {
        return failure(ImageTransformFailure::unreadable);
    }
    try {
        void* buffer = nullptr;
        std::size_t size = 0;
        image.write_to_buffer(".jpg", &buffer, &size,
                              vips::VImage::option()->set("Q", quality)->set("strip", true));
        return ImageTransformResult{takeBuffer(buffer, size), {}};
    } catch (const vips::VError&) {
        // Decoding is lazy: a damaged body only shows here.
        return failure(ImageTransformFailure::unreadable);
    }
}

ImageTransformResult rotatedImage(const std::filesystem::path& source, QuarterTurn turn, RotatedFormat format) {
    startVips();
    try {
        vips::VImage image = vips::VImage::new_from_file(source.c_str());
        if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR) {
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        }
        if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
        if (image.has_alpha() && format == RotatedFormat::jpeg) image = image.flatten();
        image = image.rot(vipsAngle(turn));
        void* buffer = nullptr;
        std::size_t size = 0;
        if (format == RotatedFormat::png) {
            image.write_to_buffer(".png", &buffer, &size, vips::VImage::option()->set("strip", true));
        } else {
            image.write_to_buffer(".jpg", &buffer, &size, vips::VImage::option()->set("Q", 93)->set("strip", true));
        }
        return ImageTransformResult{takeBuffer(buffer, size), {}};
    } catch (const vips::VError&) {
        return failure(ImageTransformFailure::unreadable);
    }
}

}  // namespace mevo
