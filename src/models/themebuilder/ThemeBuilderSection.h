#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace mevo {

// The theme editor's sections. The raw value is also the title staff see. There is no list of
// all cases on purpose: each host lists the sections it offers, in its own order.
class ThemeBuilderSection {
public:
    enum Value : unsigned char {
        styling,
        colors,
        copyAndText,
        screensAndFlow,
        mediaAndArtwork,
        packageGraphics,
        packagePresentation,
        packages,
        packageRules,
        addons,
        suggestedAddons,
        nudge,
    };
    static constexpr std::size_t kCount = nudge + 1;

    constexpr ThemeBuilderSection(Value value) : value_(value) {}

    // The section whose raw value is exactly `raw` (case included); anything else is none.
    static std::optional<ThemeBuilderSection> fromRaw(std::string_view raw);

    std::string_view rawValue() const;
    std::string_view title() const { return rawValue(); }
    // The symbol name its button shows.
    std::string_view icon() const;

    constexpr operator Value() const { return value_; }
    constexpr bool operator==(const ThemeBuilderSection&) const = default;
    constexpr bool operator==(Value other) const { return value_ == other; }

private:
    Value value_;
};

}  // namespace mevo

template <>
struct std::hash<mevo::ThemeBuilderSection> {
    std::size_t operator()(mevo::ThemeBuilderSection section) const noexcept {
        return std::hash<std::string_view>{}(section.rawValue());
    }
};
