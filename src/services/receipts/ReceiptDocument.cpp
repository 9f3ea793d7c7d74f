/*
 * Lays out receipt lines with Pango and draws them through Cairo into a PDF held in memory. One
 * layout is reused for each receipt line; its wrapped lines are placed one by one, so a page break
 * can fall inside a long text. Cairo passes the output to appendTo() in pieces, and the string is
 * complete only once the surface has been finished. Cairo errors are raised as exceptions by
 * check().
 */
#include "services/receipts/ReceiptDocument.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <memory>
#include <stdexcept>

#include "platform/Drawing.h"

namespace mevo {
namespace {

// In points, like the margins: text runs from 5 to 285 across the page, whatever the paper's
// width.
constexpr double kContentWidth = 280;
constexpr double kMarginTop = 10;
constexpr double kMarginBottom = 10;
constexpr double kMarginLeft = 5;

// Font descriptions are not GObjects and need their own free function; the layout is a GObject and
// is unreferenced instead.
struct FontRelease {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
struct ObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};

using Font = std::unique_ptr<PangoFontDescription, FontRelease>;

Font monospaceFont(double size, PangoWeight weight) {
    Font font(pango_font_description_from_string("monospace"));
    // Absolute: in the surface's units (points), not scaled by a screen resolution.
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), weight);
    return font;
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(std::string("Receipt document: ") + cairo_status_to_string(status));
}

}  // namespace

std::string receiptPdf(const std::vector<ReceiptLine>& lines, MediaSize paper) {
    // Declared before the surface so that it outlives it, because the surface writes into it
    // through a plain pointer.
    std::string pdf;
    CairoSurface surface(
        cairo_pdf_surface_create_for_stream(&appendTo, &pdf, paper.width, paper.height));
    // Cairo returns an object in an error state rather than null, so the status has to be asked
    // for.
    check(cairo_surface_status(surface.get()));
    {
        CairoContext context(cairo_create(surface.get()));
        check(cairo_status(context.get()));
        cairo_set_source_rgb(context.get(), 0, 0, 0);
        std::unique_ptr<PangoLayout, ObjectRelease> layout(pango_cairo_create_layout(context.get()));
        // Pango counts in 1/1024 of a point: 280 becomes 286720. Without this factor the text
        // would wrap at a fraction of a point.
        pango_layout_set_width(layout.get(), static_cast<int>(kContentWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        const Font body = monospaceFont(10, PANGO_WEIGHT_NORMAL);
        const Font heading = monospaceFont(12, PANGO_WEIGHT_BOLD);

        // On paper 200 points high this is 190: a 12 point line at top 180 would end at 192, so it
        // moves to the next page and starts at 10.
        const double bottom = paper.height - kMarginBottom;
        double top = kMarginTop;
        bool pageHasText = false;
        for (const auto& line : lines) {
            pango_layout_set_font_description(layout.get(), line.style == ReceiptStyle::heading ? heading.get() : body.get());
            // The length is in bytes, as Pango expects for UTF-8. An empty text still yields one
            // line, so blank receipt lines keep their height.
            pango_layout_set_text(layout.get(), line.text.data(), static_cast<int>(line.text.size()));
            std::unique_ptr<PangoLayoutIter, decltype(&pango_layout_iter_free)> iter(pango_layout_get_iter(layout.get()),
                                                                                    &pango_layout_iter_free);
            do {
                PangoRectangle extent;
                pango_layout_iter_get_line_extents(iter.get(), nullptr, &extent);
                const double height = static_cast<double>(extent.height) / PANGO_SCALE;
                // Pango measures the baseline from the top of the whole layout; subtracting
                // extent.y makes it relative to this line, which can then go on any page. Baseline
                // 22528 with y 12288 gives 10240 / 1024 = 10 points.
                const double baseline = static_cast<double>(pango_layout_iter_get_baseline(iter.get()) - extent.y) / PANGO_SCALE;
                // A line that fits no page still gets one of its own, so every line is printed.
                if (pageHasText && top + height > bottom) {
                    cairo_show_page(context.get());
                    top = kMarginTop;
                    pageHasText = false;
                }
                cairo_move_to(context.get(), kMarginLeft + static_cast<double>(extent.x) / PANGO_SCALE, top + baseline);
                pango_cairo_show_layout_line(context.get(), pango_layout_iter_get_line_readonly(iter.get()));
                top += height;
                pageHasText = true;
            } while (pango_layout_iter_next_line(iter.get()));
        }
        // A Cairo context keeps its first error and ignores later drawing, so one check after the
        // loop covers all the lines.
        check(cairo_status(context.get()));
    }
    // Writes out the rest of the document, so it must come before pdf is returned; the check after
    // it catches errors from that last output.
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()));
    return pdf;
}

}  // namespace mevo
