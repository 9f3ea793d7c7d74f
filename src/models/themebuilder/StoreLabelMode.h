#pragma once

#include <string>
#include <string_view>

#include "models/Theme.h"

// The top bar's store label: off, a free text, or a graphic. Never stored: read from the draft.
namespace mevo::themebuilder {

inline constexpr std::string_view kStoreLabelSlot = "nav.storeLabel";

// "graphic" while the draft holds artwork for the label (whatever its files), else "text"
// while a label text is there (an empty one included), else "off".
std::string storeLabelMode(const Theme& draft);

// Whether choosing `chosen` first needs the label's artwork removed. Only after that removal
// succeeded may the draft change: the removal is refused while the draft has edits.
bool leavesGraphic(std::string_view current, std::string_view chosen);

// The draft edit of choosing `chosen`: off clears the text, text keeps a text that is there
// and otherwise starts an empty one, graphic changes nothing (only artwork selects it).
void applyStoreLabelMode(Theme& draft, std::string_view chosen);

}  // namespace mevo::themebuilder
