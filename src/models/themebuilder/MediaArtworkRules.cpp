/*
 * Maps between what the editor's media controls display and what the theme stores. The shown
 * functions fill in defaults, the write functions store a default as absent, and timingText and
 * timingValue format and parse the timing texts. A TimingStepper carries the field, range and
 * default, so the same code serves idle, interval and fade.
 */
#include "models/themebuilder/MediaArtworkRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "models/StatisticFigures.h"
#include "models/themebuilder/DraftBindings.h"

namespace mevo::themebuilder {
namespace {

constexpr const char* kContain = "contain";

// Changes only A to Z, so the result does not depend on the locale.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view withoutSuffix(std::string_view text, std::string_view suffix) {
    if (text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
        text.remove_suffix(suffix.size());
    }
    return trimmed(text);
}

}  // namespace

std::string_view slotTitle(ThemeImageSlot slot) {
    switch (slot) {
        case ThemeImageSlot::splash:
            return "Splash background";
        case ThemeImageSlot::logo:
            return "Header logo";
        case ThemeImageSlot::watermark:
            return "Photo watermark";
        case ThemeImageSlot::nudge:
            return "Checkout nudge image";
    }
    return {};
}

std::string slotChooserTitle(ThemeImageSlot slot) { return "Choose " + std::string(slotTitle(slot)); }

// Goes by the name alone and does not open the file. "photo.PNG" passes; ".png" does not, since
// std::filesystem takes a name with only a leading dot as having no extension.
bool isDroppableImageName(std::string_view fileName) {
    const std::string extension = lowerCase(std::filesystem::path(fileName).extension().string());
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

std::vector<ScopeOption> imageFitOptions() {
    return {{"Contain \u2014 show full artwork", kContain}, {"Cover \u2014 fill screen", "cover"}};
}

std::string shownImageFit(const Theme& draft) { return draft.screenImageFit.value_or(kContain); }

void writeImageFit(Theme& draft, const std::string& chosen) {
    // shownImageFit reads the absent field back as contain, so both must use the same constant.
    writePickerValue(draft, &Theme::screenImageFit, chosen == kContain ? std::string() : chosen);
}

std::vector<ScopeOption> carouselTransitionOptions() {
    return {{"Cross-fade", ""}, {"Slide", "slide"}, {"Zoom", "zoom"}, {"Ken Burns", "kenburns"}};
}

int shownTimingValue(const Theme& draft, const TimingStepper& stepper) {
    const std::int64_t stored = (draft.*stepper.field).value_or(stepper.defaultValue);
    // Clamped as 64-bit before the cast, so a huge stored number cannot wrap into the range.
    return static_cast<int>(std::clamp<std::int64_t>(stored, stepper.minimum, stepper.maximum));
}

void writeTimingValue(Theme& draft, const TimingStepper& stepper, int value) {
    auto& field = draft.*stepper.field;
    if (value == stepper.defaultValue) {
        field.reset();
    } else {
        field = value;
    }
}

std::string timingText(const TimingStepper& stepper, int value) {
    switch (stepper.text) {
        case TimingText::secondsIdle:
            return std::to_string(value) + "s idle";
        case TimingText::seconds:
            return std::to_string(value) + "s";
        case TimingText::millisecondsAsSeconds:
            // Dividing by 1000.0 keeps the fraction; whole-number division would turn 900 into 0.
            return statistics::oneDecimal(value / 1000.0) + "s";
    }
    return {};
}

std::optional<int> timingValue(const TimingStepper& stepper, std::string_view typed) {
    // The outer unit goes first: "35s idle" becomes "35s", then "35".
    const std::string_view number = withoutSuffix(withoutSuffix(trimmed(typed), "idle"), "s");
    if (number.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars stops at the first character it cannot read, so "35x" is caught by the end check.
    // It accepts "inf" and "nan", hence the finite test.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    if (stepper.text == TimingText::millisecondsAsSeconds) value *= 1000.0;
    // Rounded after scaling, so "1.2s" gives 1200 and not 1000.
    value = std::round(value);
    // The limit keeps the cast within int. The result is not brought into the stepper's range
    // here.
    if (std::abs(value) > 1e9) return std::nullopt;
    return static_cast<int>(value);
}

std::string uploadProgressText(std::size_t current, std::size_t count) {
    return "Uploading " + std::to_string(current) + " of " + std::to_string(count) + "\u2026";
}

}  // namespace mevo::themebuilder
