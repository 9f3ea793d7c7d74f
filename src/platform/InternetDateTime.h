#pragma once

#include <optional>
#include <string_view>

#include "platform/Clock.h"

namespace mevo {

// Reads an internet date-time (RFC 3339: "2025-06-01T14:07:09Z", with optional fractional
// seconds and a "+hh:mm"/"-hh:mm" offset instead of "Z"). nullopt for anything else,
// including out-of-range fields.
std::optional<Clock::TimePoint> parseInternetDateTime(std::string_view text);

}  // namespace mevo
