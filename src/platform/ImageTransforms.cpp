/*
 * Turns image files into encoded JPEG or PNG bytes with libvips. scaledJpeg takes a fast path for
 * plain JPEGs, through isPlainJpeg and shrunkJpeg, and libvips' thumbnail for the rest;
 * rotatedImage normalises colour and depth before it turns the picture. libvips works lazily, so
 * most of the decoding happens while the result is written to a buffer, and errors can surface
 * there. The pixel limit is applied in decodableImageSize alone, so callers ask it before they
 * start a transform.
 */
#include "platform/ImageTransforms.h"

#include <glib.h>

#include <string_view>
#include <vips/vips8>

#include "platform/ImageHeader.h"
#include "platform/Vips.h"

namespace mevo {
namespace {

// Takes ownership of a buffer allocated by libvips: the bytes are copied out and the original goes
// back to GLib's allocator.
std::string takeBuffer(void* buffer, std::size_t size) {
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

ImageTransformResult failure(ImageTransformFailure kind) { return ImageTransformResult{std::nullopt, kind}; }

// libvips counts its angles clockwise, so a counter-clockwise quarter is 270 degrees.
VipsAngle vipsAngle(QuarterTurn turn) {
    switch (turn) {
        case QuarterTurn::clockwise: return VIPS_ANGLE_D90;
        case QuarterTurn::counterClockwise: return VIPS_ANGLE_D270;
        case QuarterTurn::half: return VIPS_ANGLE_D180;
    }
    return VIPS_ANGLE_D0;
}

// A JPEG in a colour space that needs no conversion (RGB or grey); anything else (CMYK,
// other formats) goes through libvips' own thumbnail with its conversions.
bool isPlainJpeg(const std::filesystem::path& source) {
    // The loader is chosen by the file's content, and null means that libvips knows no loader for
    // it.
    const char* loader = vips_foreign_find_load(source.c_str());
    if (!loader || std::string_view(loader) != "VipsForeignLoadJpegFile") return false;
    const vips::VImage header = vips::VImage::new_from_file(source.c_str());
    const auto space = header.interpretation();
    return space == VIPS_INTERPRETATION_sRGB || space == VIPS_INTERPRETATION_B_W;
}

// JPEG decodes at 1/2, 1/4 or 1/8 of its size for little more than the cost of reading the
// file. The largest factor whose result still covers the target is taken (libvips' own
// thumbnail keeps a factor in hand, decoding up to twice as many pixels each way); a small
// reduce to the exact size follows.
vips::VImage shrunkJpeg(const std::filesystem::path& source, int width, int height) {
    const vips::VImage header = vips::VImage::new_from_file(source.c_str());
    int shrink = 1;
    for (const int factor : {8, 4, 2}) {
        // The division rounds up, as the JPEG decoder does. For 4000x3000 to 900x600, factor 8
        // gives 500x375, which is too small, and factor 4 gives 1000x750, which covers the target
        // and is taken.
        if ((header.width() + factor - 1) / factor >= width && (header.height() + factor - 1) / factor >= height) {
            shrink = factor;
            break;
        }
    }
    vips::VImage image = vips::VImage::new_from_file(
        source.c_str(), vips::VImage::option()->set("shrink", shrink)->set("access", VIPS_ACCESS_SEQUENTIAL));
    if (image.width() == width && image.height() == height) return image;
    // Each side has its own scale so that both land on the exact size: in the example above
    // 900/1000 = 0.9 across and 600/750 = 0.8 down.
    return image.resize(static_cast<double>(width) / image.width(),
                        vips::VImage::option()->set("vscale", static_cast<double>(height) / image.height()));
}

}  // namespace

std::optional<ImagePixelSize> decodableImageSize(const std::filesystem::path& source) {
    const auto size = readPixelSize(source);
    if (!size) return std::nullopt;
    // Widened to 64 bits first, since 100000 x 100000 would wrap in 32. Exactly 200,000,000
    // pixels, such as 20000x10000, still pass.
    if (static_cast<std::uint64_t>(size->width) * size->height > kMaxDecodedPixels) return std::nullopt;
    return ImagePixelSize{size->width, size->height};
}

ImageTransformResult scaledJpeg(const std::filesystem::path& source, int width, int height, int quality) {
    startVips();
    vips::VImage image;
    try {
        // Forcing the size ignores the aspect ratio, and no_rotate keeps the stored orientation,
        // so both branches give the same geometry.
        image = isPlainJpeg(source) ? shrunkJpeg(source, width, height)
                                    : vips::VImage::thumbnail(source.c_str(), width,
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
        // Success is told by `bytes` being set; the failure field then holds its zero value, which
        // is also `unreadable`.
        return ImageTransformResult{takeBuffer(buffer, size), {}};
    } catch (const vips::VError&) {
        // Decoding is lazy: a damaged body only shows here.
        return failure(ImageTransformFailure::unreadable);
    }
}

ImageTransformResult rotatedImage(const std::filesystem::path& source, QuarterTurn turn, RotatedFormat format) {
    startVips();
    try {
        // Opened without sequential access, because a quarter turn reads the source column by
        // column.
        vips::VImage image = vips::VImage::new_from_file(source.c_str());
        if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR) {
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        }
        // Makes sure of 8 bits per channel when the colour conversion has left another format.
        if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
        // JPEG has no alpha channel, so transparency is blended into the background before
        // encoding.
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
