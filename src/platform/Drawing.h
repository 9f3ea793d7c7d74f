#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <cairo.h>

namespace mevo {

// Drawing on any cairo surface (a bitmap for JPEG pages, a PDF for receipts and tests), with
// text laid out by pango and images decoded by libvips. Stateless; any thread.

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using CairoContext = std::unique_ptr<cairo_t, CairoRelease>;

// Cairo's own limit on a bitmap side is 32,767; pages stay far below it.
inline constexpr int kLargestBitmapSide = 16384;

// A white RGB bitmap of 8 bits per component; null when a side is below 1 or above
// kLargestBitmapSide, or the memory cannot be had.
CairoSurface makeWhiteBitmap(int width, int height);
// A drawing context on the surface; null when cairo cannot make one.
CairoContext drawingOn(cairo_surface_t* surface);

struct TextStyle {
    const char* family = "Helvetica, sans-serif";  // fontconfig picks the nearest face
    bool bold = false;
    double size = 12;  // in the surface's units
    double gray = 0;   // 0 black, 1 white
};

// Draws one line of text with the top of its line box at `top`, starting at `x`. A line
// wider than `maxWidth` is cut at its end to that width with "…". Returns the next top: the
// line box's height plus a quarter of the font size below `top`; `top` itself, with nothing
// drawn, when the text is not UTF-8.
double drawTextLine(cairo_t* context, std::string_view text, double x, double top, double maxWidth,
                    const TextStyle& style);

void fillGray(cairo_t* context, double x, double y, double width, double height, double gray);

// Draws the first image of `file`, decoded shrunk to the square (libvips, shrink on load),
// scaled to fit the square and centred in it. False, with nothing drawn, when the file is
// missing, not an image, corrupt or announces more pixels than may be decoded.
bool drawImageInSquare(cairo_t* context, const std::filesystem::path& file, double x, double y, double side);

// The bitmap as JPEG bytes: the quality (1...100), no metadata, the resolution in dots per
// inch. None when it cannot be encoded.
std::optional<std::string> encodeJpeg(cairo_surface_t* bitmap, int quality, double dotsPerInch);

}  // namespace mevo
