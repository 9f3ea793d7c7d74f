#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/Theme.h"
#include "models/ThemeImageSlot.h"
#include "models/themebuilder/PackageChoices.h"

// What the theme editor's media controls show and store: the slot titles, which dropped
// files an image slot takes, the image fit and transition choices, and the carousel timing
// steppers with their texts.
namespace mevo::themebuilder {

// "Splash background", "Header logo", "Photo watermark", "Checkout nudge image".
std::string_view slotTitle(ThemeImageSlot slot);
// "Choose " and the slot's title.
std::string slotChooserTitle(ThemeImageSlot slot);
// A PNG or JPEG by its name: the extension, in any case, is png, jpg or jpeg.
bool isDroppableImageName(std::string_view fileName);

// "Contain — show full artwork" (stored as absent) and "Cover — fill screen".
std::vector<ScopeOption> imageFitOptions();
// What the fit picker shows: the stored value, or "contain" when absent.
std::string shownImageFit(const Theme& draft);
// Choosing "contain" stores the field as absent, anything else as chosen.
void writeImageFit(Theme& draft, const std::string& chosen);

// "Cross-fade" (the empty text, stored as absent), "Slide", "Zoom", "Ken Burns".
std::vector<ScopeOption> carouselTransitionOptions();

enum class TimingText {
    secondsIdle,  // "30s idle"
    seconds,      // "5s"
    millisecondsAsSeconds,  // 900 -> "0.9s"
};
struct TimingStepper {
    std::optional<std::int64_t> Theme::*field;
    int minimum;
    int maximum;
    int step;
    int defaultValue;
    TimingText text;
};
inline constexpr TimingStepper kCarouselIdleStepper{&Theme::carouselIdleSeconds, 5, 300, 5, 30, TimingText::secondsIdle};
inline constexpr TimingStepper kCarouselIntervalStepper{&Theme::carouselIntervalSeconds, 2, 60, 1, 5,
                                                        TimingText::seconds};
inline constexpr TimingStepper kCarouselFadeStepper{&Theme::carouselFadeMs, 200, 4000, 100, 900,
                                                    TimingText::millisecondsAsSeconds};

// The stored value, or the default when absent, brought into the stepper's range (a stored
// value outside it is shown at the nearest end and stays stored until staff step).
int shownTimingValue(const Theme& draft, const TimingStepper& stepper);
// Stores `value`; the default is stored as absent.
void writeTimingValue(Theme& draft, const TimingStepper& stepper, int value);
// The value's text, with a point as the decimal separator whatever the locale.
std::string timingText(const TimingStepper& stepper, int value);
// What staff typed, with or without the unit ("35", "35s", "35s idle", "1.2s"); none when it
// is no number.
std::optional<int> timingValue(const TimingStepper& stepper, std::string_view typed);

// "Uploading 2 of 3…".
std::string uploadProgressText(std::size_t current, std::size_t count);

}  // namespace mevo::themebuilder
