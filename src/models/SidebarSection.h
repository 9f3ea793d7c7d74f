#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace mevo {

// The main window's administration sections. The raw value (the case name) is how a section
// is stored, as the section the window opens on.
class SidebarSection {
public:
    // Declared in the order sections are listed wherever all of them are offered.
    enum Value : unsigned char {
        dashboard,
        kioskMonitor,
        photoFinder,
        jobHistory,
        remotePrints,
        analytics,
        themeBuilder,
        backgroundRemoval,
        devices,
        printing,
        themesSchedules,
        mediaLibrary,
        packages,
        addons,
        cartPricing,
        settings,
        imageSync,
        status,
        about,
        advanced,
        pinsLocks,
        registrations,
        entitlements,
    };
    static constexpr std::size_t kCount = entitlements + 1;

    constexpr SidebarSection(Value value) : value_(value) {}

    // The section whose raw value is exactly `raw`; anything else is none.
    static std::optional<SidebarSection> fromRaw(std::string_view raw);
    static constexpr std::array<SidebarSection, kCount> allCases() {
        return []<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<SidebarSection, kCount>{SidebarSection(static_cast<Value>(I))...};
        }(std::make_index_sequence<kCount>{});
    }
    // What counter staff may open while the program is In Operation.
    static constexpr std::array<SidebarSection, 4> operationModeSections() {
        return {dashboard, kioskMonitor, photoFinder, remotePrints};
    }
    bool isOperationModeSection() const;

    std::string_view rawValue() const;
    std::string_view title() const;  // English; the views translate it

    constexpr operator Value() const { return value_; }
    constexpr bool operator==(const SidebarSection&) const = default;
    constexpr bool operator==(Value other) const { return value_ == other; }

private:
    Value value_;
};

}  // namespace mevo

template <>
struct std::hash<mevo::SidebarSection> {
    std::size_t operator()(mevo::SidebarSection section) const noexcept {
        return std::hash<unsigned char>{}(static_cast<mevo::SidebarSection::Value>(section));
    }
};
