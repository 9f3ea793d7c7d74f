/*
 * Finds the page size for a print package in the catalog files and draws an order as a one-page
 * JPEG of a given size. The size lookup walks from package to output to template and moves on to
 * the next output whenever a link is missing. Drawing runs from top to bottom: each text line
 * returns the top of the next, and the rows of prints share the height the header leaves. Text
 * sizes and margins are fractions of the page width or row height, so the layout scales with the
 * media. The caller looks up the size first and passes it to the rendering, which keeps no state
 * between calls.
 */
#include "services/ordersheets/OrderSheetRenderer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>

#include "platform/ContainedPath.h"
#include "platform/Drawing.h"
#include "platform/NumberText.h"
#include "platform/Unicode.h"
#include "platform/XmlDocument.h"
#include "services/jobs/CatalogFiles.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

using Sheet = OrderSheetRenderer::OrderSheet;

constexpr int kJpegQuality = 90;
// Only the density passed to the encoder; the pixel size of the page does not depend on it.
constexpr double kJpegDotsPerInch = 72;
constexpr double kPlaceholderGray = 0.9;
constexpr double kRuleGray = 0.75;

bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

// The present texts joined with `separator`.
std::string joinPresent(std::initializer_list<const std::optional<std::string>*> texts, std::string_view separator) {
    std::string out;
    for (const auto* text : texts) {
        if (!present(*text)) continue;
        if (!out.empty()) out += separator;
        out += **text;
    }
    return out;
}

// The finite test comes first because NaN would pass both range comparisons and then be cast to
// int, which is undefined. Truncation precedes the range check: 0.9 becomes 0 and is refused,
// while 16384.7 becomes 16384 and is accepted.
std::optional<int> pageSide(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    if (whole < 1 || whole > OrderSheetRenderer::kLargestSide) return std::nullopt;
    return static_cast<int>(whole);
}

// Directory order is unspecified, so sorting makes the choice of package repeatable. A folder that
// cannot be opened gives an empty list, and an error midway keeps the names read so far.
std::vector<std::string> sortedNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Works on code points rather than bytes, so a first letter of several bytes is not split.
std::string capitalised(const std::string& word) {
    auto points = unicode::toCodePoints(word);
    if (points.empty()) return word;
    const std::string first = unicode::toUpper(unicode::fromCodePoints(points.substr(0, 1)));
    return first + unicode::fromCodePoints(points.substr(1));
}

// Draws the header and the rows; `y` is the running top of the next line.
class SheetDrawing {
public:
    // The margin is 6% of the width: 72 on a page 1200 wide, which leaves 1056 for content. The
    // images folder is held by reference and must outlive this object.
    SheetDrawing(cairo_t* context, double width, double height, const fs::path& imagesFolder)
        : context_(context), w_(width), h_(height), m_(0.06 * width), images_(imagesFolder) {}

    void draw(const Sheet& sheet) {
        double y = m_;
        y = line("ORDER SHEET", m_, y, content(), true, 0.055 * w_, 0);
        y += 0.01 * w_;
        y = line("Order " + sheet.orderId, m_, y, content(), true, 0.032 * w_, 0.1);
        if (const auto codes = OrderSheetRenderer::codesLine(sheet)) {
            y = line("Code: " + *codes, m_, y, content(), false, 0.026 * w_, 0.2);
        }
        if (const auto table = OrderSheetRenderer::tableLine(sheet)) y = line(*table, m_, y, content(), true, 0.03 * w_, 0);
        // One test for the three fields, so that the extra gap appears only when a customer line
        // follows it.
        if (present(sheet.customerName) || present(sheet.customerPhone) || present(sheet.customerEmail)) {
            y += 0.008 * w_;
            if (present(sheet.customerName)) y = line(*sheet.customerName, m_, y, content(), true, 0.028 * w_, 0.1);
            const auto contact = joinPresent({&sheet.customerPhone, &sheet.customerEmail}, "   \u00B7   ");
            if (!contact.empty()) y = line(contact, m_, y, content(), false, 0.024 * w_, 0.25);
        }
        const auto destination = joinPresent({&sheet.account, &sheet.location}, " \u00B7 ");
        if (!destination.empty()) y = line(destination, m_, y, content(), false, 0.026 * w_, 0.2);
        if (!sheet.routeSummary.empty()) {
            y = line("Delivery: " + sheet.routeSummary, m_, y, content(), false, 0.026 * w_, 0.2);
        }
        if (present(sheet.shipAddress)) {
            y += 0.008 * w_;
            y = line("Ship to:", m_, y, content(), true, 0.024 * w_, 0.1);
            std::size_t start = 0;
            const std::string& address = *sheet.shipAddress;
            // A missing line feed makes find return npos, which min turns into the end of the
            // text. For "A\n\nB" the ends are 1, 2 and 4: the empty middle line is skipped, and
            // start becomes 5, past the size of 4, which stops the loop.
            while (start <= address.size()) {
                const std::size_t end = std::min(address.find('\n', start), address.size());
                if (end > start) y = line(address.substr(start, end - start), m_, y, content(), false, 0.024 * w_, 0.2);
                start = end + 1;
            }
        }
        if (!sheet.dateText.empty()) y = line(sheet.dateText, m_, y, content(), false, 0.022 * w_, 0.4);

        const double ruleTop = y + 0.02 * w_;
        fillGray(context_, m_, ruleTop, content(), 2, kRuleGray);
        const std::size_t n = sheet.items.size();
        y = line(std::to_string(n) + (n == 1 ? " print" : " prints"), m_, ruleTop + 0.03 * w_, content(), true,
                 0.03 * w_, 0);
        rows(sheet, y + 0.015 * w_);
    }

private:
    double content() const { return w_ - 2 * m_; }

    double line(const std::string& text, double x, double top, double maxWidth, bool bold, double size, double gray) {
        TextStyle style;
        style.bold = bold;
        style.size = size;
        style.gray = gray;
        return drawTextLine(context_, text, x, top, maxWidth, style);
    }

    // Rows are between 10% and 20% of the page width high. On a 1200x1800 page with top at 600,
    // 1128 remain: 2 items get the 240 maximum, 9 items get about 125 each, and of 12 items 9 are
    // shown, followed by "+ 3 more".
    void rows(const Sheet& sheet, double top) {
        const double smallest = 0.1 * w_;
        const double available = h_ - top - m_;
        const std::size_t n = sheet.items.size();
        std::size_t shown = n;
        if (static_cast<double>(n) * smallest > available) {
            // The space left can be negative after a long header, so a result below 1 becomes 0
            // before the cast to an unsigned type.
            const double fit = std::trunc(available / smallest);
            shown = fit < 1 ? 0 : static_cast<std::size_t>(fit);
        }
        double rowHeight = 0;
        // Skipped when no row fits, which would otherwise divide by zero.
        if (shown >= 1) rowHeight = std::clamp(available / static_cast<double>(shown), smallest, 0.2 * w_);
        std::size_t drawn = 0;
        for (; drawn < shown; ++drawn) {
            const double rowTop = top + static_cast<double>(drawn) * rowHeight;
            // One pixel of tolerance keeps rounding in the row heights from dropping the last row.
            if (rowTop + rowHeight > h_ - m_ + 1) break;
            row(sheet.items[drawn], rowTop, rowHeight);
        }
        if (shown < n) {
            // Starts where the next row would have been. Shortened lists stretch their rows over
            // the whole space, so this text normally falls in the bottom margin.
            line("+ " + std::to_string(n - shown) + " more", m_, top + static_cast<double>(drawn) * rowHeight, content(),
                 false, 0.024 * w_, 0.4);
        }
    }

    void row(const Sheet::Item& item, double top, double rowHeight) {
        const double side = 0.82 * rowHeight;
        bool drawnImage = false;
        if (present(item.imagePath)) {
            // Paths that containedPath does not accept are not opened; they get the gray square
            // below, as do missing paths and images that fail to draw.
            if (const auto file = containedPath(images_, *item.imagePath)) {
                drawnImage = drawImageInSquare(context_, *file, m_, top, side);
            }
        }
        if (!drawnImage) fillGray(context_, m_, top, side, side, kPlaceholderGray);

        // The text takes what the thumbnail leaves. With a row height of 240 on a 1200 page the
        // square is 196.8 wide, text starts at 298.8 and may run 829.2.
        const double x = m_ + side + 0.025 * w_;
        const double maxWidth = w_ - x - m_;
        const double next = line(item.code.empty() ? "\u2014" : item.code, x, top + 0.08 * rowHeight, maxWidth, true,
                                 0.3 * rowHeight, 0);
        std::string detail;
        if (!item.pluCode.empty()) detail = "PLU " + item.pluCode;
        if (present(item.route)) {
            if (!detail.empty()) detail += "  \u00B7  ";
            detail += capitalised(*item.route);
        }
        if (!detail.empty()) line(detail, x, next, maxWidth, false, 0.24 * rowHeight, 0.3);
    }

    cairo_t* context_;
    double w_;
    double h_;
    double m_;
    const fs::path& images_;
};

}  // namespace

std::optional<std::string> OrderSheetRenderer::codesLine(const OrderSheet& sheet) {
    std::set<std::string> seen;
    std::string out;
    for (const auto& item : sheet.items) {
        // The empty test runs before the insert, whose second value is false for a code already
        // seen: "A", "", "B", "A" gives "A, B".
        if (item.code.empty() || !seen.insert(item.code).second) continue;
        if (!out.empty()) out += ", ";
        out += item.code;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::string> OrderSheetRenderer::tableLine(const OrderSheet& sheet) {
    if (!sheet.table) return std::nullopt;
    const auto trimmed = unicode::trimWhiteSpace(*sheet.table);
    if (trimmed.empty()) return std::nullopt;
    return "Table: " + trimmed;
}

std::unique_ptr<pugi::xml_document> OrderSheetRenderer::packageDocument(const fs::path& baseFolder,
                                                                        const std::string& plu) {
    // Without this an empty code would match the first readable package, because find of an empty
    // string succeeds in any name.
    if (plu.empty()) return nullptr;
    const fs::path folder = baseFolder / "Packages";
    for (const auto& name : sortedNames(folder)) {
        if (!name.ends_with(".xml")) continue;
        auto document = tryLoadXMLDocument(folder / name);
        if (!document || !document->document_element()) continue;
        // Both tests are made on one file before the next is loaded, so the first file in sorted
        // order that passes either ends the search. A missing attribute reads as an empty string,
        // which a non-empty code does not equal.
        if (document->document_element().attribute("plucode").value() == plu || name.find(plu) != std::string::npos) {
            return document;
        }
    }
    return nullptr;
}

std::optional<std::string> OrderSheetRenderer::templateFilepath(const pugi::xml_document& output) {
    for (const auto& found : output.select_nodes("//template/filepath")) {
        auto text = textContent(found.node());
        if (!text.empty()) return text;
    }
    return std::nullopt;
}

std::optional<OrderSheetRenderer::PageSize> OrderSheetRenderer::layoutSize(const fs::path& templateFile) {
    const auto document = tryLoadXMLDocument(templateFile);
    if (!document) return std::nullopt;
    // pugixml returns null handles for missing nodes, so the chain can run through a missing root
    // or layout and one check afterwards covers each case.
    const pugi::xml_attribute size = document->document_element().child("layout").attribute("size");
    if (!size) return std::nullopt;
    const auto numbers = numbersInText(size.value());
    if (numbers.size() < 2) return std::nullopt;
    const auto width = pageSide(numbers[0]);
    const auto height = pageSide(numbers[1]);
    // A side out of range refuses the whole size instead of being clamped, and pageSize then tries
    // the next output. Numbers 1200.9 and 1800 give 1200x1800.
    if (!width || !height) return std::nullopt;
    return PageSize{*width, *height};
}

std::optional<OrderSheetRenderer::PageSize> OrderSheetRenderer::pageSize(const fs::path& baseFolder,
                                                                         const std::string& plu) {
    const auto package = packageDocument(baseFolder, plu);
    if (!package) return std::nullopt;
    // Each failed step moves on to the next output, so one broken catalog entry does not hide a
    // usable later one. The first size found is returned.
    for (const auto& found : package->select_nodes("//output")) {
        const pugi::xml_node output = found.node();
        if (output.type() != pugi::node_element) continue;
        const auto document =
            loadCatalogOutput(baseFolder / "Outputs", output.attribute("name").value(), output.attribute("url").value());
        if (!document) continue;
        const auto path = templateFilepath(*document);
        if (!path) continue;
        // The catalog names a template; it is read only from inside the Templates folder.
        const auto file = containedPath(baseFolder / "Templates", *path);
        if (!file) continue;
        if (const auto size = layoutSize(*file)) return size;
    }
    return std::nullopt;
}

void OrderSheetRenderer::draw(cairo_t* context, const OrderSheet& sheet, double width, double height,
                              const fs::path& imagesFolder) {
    SheetDrawing(context, width, height, imagesFolder).draw(sheet);
}

std::optional<std::string> OrderSheetRenderer::render(const OrderSheet& sheet, int width, int height,
                                                      const fs::path& imagesFolder) {
    // Checked before the bitmap is made, so that an oversized request allocates nothing.
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return std::nullopt;
    const auto bitmap = makeWhiteBitmap(width, height);
    if (!bitmap) return std::nullopt;
    // The context exists only within this if statement, so it is released before the bitmap is
    // encoded.
    if (const auto context = drawingOn(bitmap.get())) {
        draw(context.get(), sheet, width, height, imagesFolder);
    } else {
        return std::nullopt;
    }
    return encodeJpeg(bitmap.get(), kJpegQuality, kJpegDotsPerInch);
}

}  // namespace mevo
