#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>
#include <pugixml.hpp>

namespace mevo {

// One web order on one page: its codes, delivery, customer and a thumbnail per print, drawn
// at the size of the media the venue prints on. Stateless operations; any thread.
struct OrderSheetRenderer {
    struct OrderSheet {
        // One print of the order.
        struct Item {
            std::string code;
            std::string pluCode;
            std::optional<std::string> route;      // "pickup", "ship" or "vendor"
            std::optional<std::string> imagePath;  // relative to the images folder
            bool operator==(const Item&) const = default;
        };
        std::string orderId;
        std::optional<std::string> account;
        std::optional<std::string> location;
        std::string routeSummary;  // display words joined with " + "
        std::string dateText;
        std::optional<std::string> shipAddress;  // lines separated by line feeds
        std::optional<std::string> customerName;
        std::optional<std::string> customerPhone;
        std::optional<std::string> customerEmail;
        std::vector<Item> items;
        std::optional<std::string> table;
        bool operator==(const OrderSheet&) const = default;
    };

    struct PageSize {
        int width = 0;
        int height = 0;
        bool operator==(const PageSize&) const = default;
    };

    // Sides outside 1...this are no page: a catalog file cannot ask for a gigantic bitmap.
    static constexpr int kLargestSide = 16384;
    static constexpr PageSize kFallbackSize{1200, 1800};

    // The page size of the media package `plu`, followed through the catalog files under
    // `baseFolder`: the package file (its `plucode`, else its file name), each of its outputs
    // in turn, the output's first template, that template's layout size. None when no output
    // gives a size.
    static std::optional<PageSize> pageSize(const std::filesystem::path& baseFolder, const std::string& plu);
    // The package document chosen for the PLU in `baseFolder`/Packages (names in sorted order).
    static std::unique_ptr<pugi::xml_document> packageDocument(const std::filesystem::path& baseFolder,
                                                               const std::string& plu);
    // The text of the first non-empty "//template/filepath"; none when there is none.
    static std::optional<std::string> templateFilepath(const pugi::xml_document& output);
    // The `size` of the template root's own `layout`: its first two numbers, truncated
    // toward zero, each finite and 1...kLargestSide; none otherwise.
    static std::optional<PageSize> layoutSize(const std::filesystem::path& templateFile);

    // The sheet as a JPEG of width x height pixels (quality 90, no metadata, 72 dpi); none for
    // a side outside 1...kLargestSide or a failed encoding. Images are read from inside
    // `imagesFolder` only.
    static std::optional<std::string> render(const OrderSheet& sheet, int width, int height,
                                             const std::filesystem::path& imagesFolder);
    // The same drawing on any cairo context whose units are the page's pixels.
    static void draw(cairo_t* context, const OrderSheet& sheet, double width, double height,
                     const std::filesystem::path& imagesFolder);

    // The items' codes in order, empty ones and repeats left out, joined with ", "; none
    // when no code remains.
    static std::optional<std::string> codesLine(const OrderSheet& sheet);
    // "Table: " and the trimmed table; none when that is empty.
    static std::optional<std::string> tableLine(const OrderSheet& sheet);
};

}  // namespace mevo
