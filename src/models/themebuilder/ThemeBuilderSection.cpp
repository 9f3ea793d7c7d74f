/*
 * Ties every section of the theme editor to its title text and symbol name through one table, read
 * by position both ways: a section's number picks its row, and the position of a matching row
 * becomes the section again. The rows must therefore stay in the enum's order.
 */
#include "models/themebuilder/ThemeBuilderSection.h"

#include <array>

namespace mevo {
namespace {

// A row missing from the table still compiles: the last section would then have empty texts.
struct SectionNames {
    std::string_view raw;
    std::string_view icon;
};

// Indexed by ThemeBuilderSection::Value.
constexpr std::array<SectionNames, ThemeBuilderSection::kCount> kNames{{
    {"Styling", "paintbrush"},
    {"Colors", "paintpalette"},
    {"Copy & Text", "text.alignleft"},
    {"Screens & Flow", "rectangle.stack"},
    {"Media & Artwork", "photo.stack"},
    {"Package Graphics", "photo.badge.arrow.down"},
    {"Package Presentation", "wand.and.stars"},
    {"Packages", "shippingbox"},
    {"Package Rules", "slider.horizontal.3"},
    {"Add-ons", "plus.circle"},
    {"Suggested Add-ons", "star.circle"},
    {"Nudge", "megaphone"},
}};

}  // namespace

std::optional<ThemeBuilderSection> ThemeBuilderSection::fromRaw(std::string_view raw) {
    for (std::size_t index = 0; index < kNames.size(); ++index) {
        if (kNames[index].raw == raw) return ThemeBuilderSection(static_cast<Value>(index));
    }
    return std::nullopt;
}

std::string_view ThemeBuilderSection::rawValue() const { return kNames[value_].raw; }
std::string_view ThemeBuilderSection::icon() const { return kNames[value_].icon; }

}  // namespace mevo
