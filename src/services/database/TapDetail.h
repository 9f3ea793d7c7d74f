#pragma once

#include <string>
#include <string_view>

namespace mevo {

// The screen and control label of a "button_tap" event's detail ("home:Start").
struct TapDetail {
    std::string screen;
    std::string label;
    bool operator==(const TapDetail&) const = default;
};

// Splits at ":" into at most two non-empty pieces: leading colons are skipped, the screen
// runs to the next colon, and the label is all that follows it (further colons included).
// A missing piece stands as the whole detail, so "home" is screen and label "home".
TapDetail splitTapDetail(std::string_view detail);

}  // namespace mevo
