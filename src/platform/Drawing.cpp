/*
 * Paints text, gray rectangles and pictures on a cairo context that the caller owns, and turns a
 * finished bitmap into JPEG bytes. A bitmap page begins in makeWhiteBitmap, is drawn on through
 * the context from drawingOn and ends in encodeJpeg; the three drawing functions take a context on
 * any other surface just as well. They save and restore the context around their work, so colour,
 * source and scale do not leak from one call into the next. Errors raised by libvips are caught
 * here and come back as false or nullopt.
 */
#include "platform/Drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <glib-object.h>
#include <pango/pangocairo.h>
#include <vips/vips8>

#include "platform/ImageTransforms.h"
#include "platform/Unicode.h"
#include "platform/Vips.h"

namespace mevo {
namespace {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct FontDescriptionRelease {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
struct FontOptionsRelease {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

// Unhinted metrics, so a line measures the same on a bitmap and on a PDF.
void useUnhintedMetrics(PangoLayout* layout) {
    const std::unique_ptr<cairo_font_options_t, FontOptionsRelease> options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options.get());
    // A layout may keep what it worked out under the old options; this makes it measure again with
    // the new ones.
    pango_layout_context_changed(layout);
}

}  // namespace

CairoSurface makeWhiteBitmap(int width, int height) {
    if (width < 1 || height < 1 || width > kLargestBitmapSide || height > kLargestBitmapSide) return nullptr;
    // cairo reports failure through a surface in an error state, not a null pointer, so the status
    // has to be asked.
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const auto context = drawingOn(surface.get());
    if (!context) return nullptr;
    // A new image surface is all zeros, which is black in RGB24, so the white has to be painted.
    fillGray(context.get(), 0, 0, width, height, 1);
    return surface;
}

CairoContext drawingOn(cairo_surface_t* surface) {
    CairoContext context(cairo_create(surface));
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return context;
}

double drawTextLine(cairo_t* context, std::string_view text, double x, double top, double maxWidth,
                    const TextStyle& style) {
    // Returning `top` unchanged lets the caller's next line take this one's place.
    if (!unicode::isValidUtf8(text)) return top;
    const std::unique_ptr<PangoLayout, GObjectRelease> layout(pango_cairo_create_layout(context));
    useUnhintedMetrics(layout.get());
    const std::unique_ptr<PangoFontDescription, FontDescriptionRelease> font(
        pango_font_description_from_string(style.family));
    pango_font_description_set_weight(font.get(), style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in the surface's units; the ordinary size would be in points and scaled
    // by the font resolution. Pango counts in 1/1024 units, so size 12 is passed as 12288.
    pango_font_description_set_absolute_size(font.get(), style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    // Line breaks in outside text stay on the one line.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));

    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // The line is measured without a width first, so only one that is too long gets cut. With
    // maxWidth 200 the limit is 204800 pango units. A negative width would mean "no limit" to
    // pango, hence the clamp to 0.
    if (logical.width > maxWidth * PANGO_SCALE) {
        pango_layout_set_width(layout.get(), static_cast<int>(std::max(0.0, maxWidth) * PANGO_SCALE));
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        // The ellipsis can come from another face and change the line's height, so the box is
        // measured again for the return value.
        pango_layout_get_extents(layout.get(), nullptr, &logical);
    }
    cairo_save(context);
    cairo_set_source_rgb(context, style.gray, style.gray, style.gray);
    cairo_move_to(context, x, top);
    pango_cairo_show_layout(context, layout.get());
    cairo_restore(context);
    // At size 12 with a line box 14 high, the next top is 14 + 3 = 17 below this one.
    return top + static_cast<double>(logical.height) / PANGO_SCALE + 0.25 * style.size;
}

// The rectangle joins whatever path is already open on the context, and the fill uses up that
// path, so call this with no path begun.
void fillGray(cairo_t* context, double x, double y, double width, double height, double gray) {
    cairo_save(context);
    cairo_set_source_rgb(context, gray, gray, gray);
    cairo_rectangle(context, x, y, width, height);
    cairo_fill(context);
    cairo_restore(context);
}

bool drawImageInSquare(cairo_t* context, const std::filesystem::path& file, double x, double y, double side) {
    // Written as a negation so that NaN is refused too. The size check comes before any pixel is
    // decoded.
    if (!(side >= 1) || !decodableImageSize(file)) return false;
    // Rounded up so that the decoded picture is not smaller than the square: side 99.2 asks for
    // 100 pixels, and the drawing below scales by 0.992.
    const int pixels = static_cast<int>(std::min<double>(std::ceil(side), kLargestBitmapSide));
    std::vector<unsigned char> rgb;
    int width = 0;
    int height = 0;
    try {
        startVips();
        auto image = vips::VImage::thumbnail(file.c_str(), pixels,
                                             vips::VImage::option()
                                                 ->set("height", pixels)
                                                 ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        // The order matters: converting to sRGB first gives gray and CMYK pictures three colour
        // bands, then transparency is laid on white, then surplus bands go. The cast leaves one
        // byte per component, as the copy loop expects.
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        if (image.has_alpha()) image = image.flatten(vips::VImage::option()->set("background", std::vector<double>{255}));
        if (image.bands() > 3) image = image.extract_band(0, vips::VImage::option()->set("n", 3));
        image = image.cast(VIPS_FORMAT_UCHAR);
        width = image.width();
        height = image.height();
        std::size_t size = 0;
        // libvips works lazily, so most decoding happens in this call and a truncated file can
        // still throw here. The buffer belongs to the caller and is freed once copied.
        void* bytes = image.write_to_memory(&size);
        const unsigned char* start = static_cast<const unsigned char*>(bytes);
        rgb.assign(start, start + size);
        g_free(bytes);
    } catch (const vips::VError&) {
        return false;
    } catch (const std::runtime_error&) {
        return false;
    }
    // The copy loop reads exactly three bytes per pixel, so any other size is refused. The cast
    // comes first to keep the product from overflowing int.
    if (width < 1 || height < 1 || rgb.size() != static_cast<std::size_t>(width) * height * 3) return false;

    const CairoSurface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) return false;
    // Writing to the pixels directly needs a flush before and mark_dirty after, or cairo may work
    // from stale contents.
    cairo_surface_flush(picture.get());
    unsigned char* data = cairo_image_surface_get_data(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(row) * stride);
        const unsigned char* in = rgb.data() + static_cast<std::size_t>(row) * width * 3;
        for (int column = 0; column < width; ++column, in += 3) {
            // Bytes 10 20 30 (hex) become the word FF102030; RGB24 ignores the top byte.
            out[column] = 0xFF000000u | (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
        }
    }
    cairo_surface_mark_dirty(picture.get());

    // A 400 x 200 picture in a square of 99.2 was decoded to 100 x 50. The scale is min(0.992,
    // 1.984) = 0.992, so it covers 99.2 x 49.6 and moves down by 24.8 to sit in the middle.
    const double scale = std::min(side / width, side / height);
    cairo_save(context);
    cairo_translate(context, x + (side - width * scale) / 2, y + (side - height * scale) / 2);
    cairo_scale(context, scale, scale);
    cairo_set_source_surface(context, picture.get(), 0, 0);
    // The filter belongs to the pattern that set_source_surface has just made, so it cannot be set
    // earlier.
    cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_GOOD);
    cairo_rectangle(context, 0, 0, width, height);
    cairo_fill(context);
    cairo_restore(context);
    return true;
}

std::optional<std::string> encodeJpeg(cairo_surface_t* bitmap, int quality, double dotsPerInch) {
    if (cairo_surface_get_type(bitmap) != CAIRO_SURFACE_TYPE_IMAGE) return std::nullopt;
    // Drawing still pending must reach the pixel memory before it is read below.
    cairo_surface_flush(bitmap);
    const int width = cairo_image_surface_get_width(bitmap);
    const int height = cairo_image_surface_get_height(bitmap);
    const int stride = cairo_image_surface_get_stride(bitmap);
    const unsigned char* data = cairo_image_surface_get_data(bitmap);
    // libvips is given the memory as tightly packed rows of four bytes per pixel: a width of 100
    // needs a stride of exactly 400, since padding would shift every later row.
    if (!data || width < 1 || height < 1 || stride != width * 4) return std::nullopt;
    try {
        startVips();
        // Cairo keeps a pixel as one native 32-bit word, 0xXXRRGGBB: B, G, R, X in memory here.
        const auto words = vips::VImage::new_from_memory(const_cast<unsigned char*>(data),
                                                         static_cast<std::size_t>(stride) * height, width, height, 4,
                                                         VIPS_FORMAT_UCHAR);
        // libvips keeps resolution in pixels per millimetre: 300 dots per inch become about 11.81.
        const double pixelsPerMillimetre = dotsPerInch / 25.4;
        const auto rgb = vips::VImage::bandjoin(std::vector<vips::VImage>{words.extract_band(2), words.extract_band(1),
                                                                           words.extract_band(0)})
                             .copy(vips::VImage::option()
                                       ->set("interpretation", VIPS_INTERPRETATION_sRGB)
                                       ->set("xres", pixelsPerMillimetre)
                                       ->set("yres", pixelsPerMillimetre));
        void* buffer = nullptr;
        std::size_t size = 0;
        // The pixels are read only now, straight from the bitmap's own memory, so the bitmap must
        // stay alive and undrawn until this returns.
        rgb.write_to_buffer(".jpg", &buffer, &size, vips::VImage::option()->set("Q", quality)->set("strip", true));
        std::string bytes(static_cast<const char*>(buffer), size);
        g_free(buffer);
        return bytes;
    } catch (const vips::VError&) {
        return std::nullopt;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace mevo
