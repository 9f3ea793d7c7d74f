#pragma once

namespace mevo {

// The colour a badge, figure or status line is drawn in. The rules that pick one are plain
// code; the views map each tone onto the desktop palette.
enum class TextTone { primary, secondary, blue, green, orange, purple, red, teal, indigo, pink };

}  // namespace mevo
