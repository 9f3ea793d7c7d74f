#pragma once

#include <optional>
#include <string_view>

#include "platform/Clock.h"

namespace mevo {

// Reads an internet date-time (RFC 3339: "2025-06-01T14:07:09Z", with optional fractional
// seconds and a "+hh:mm"/"-hh:mm" offset instead of "Z"). nullopt for anything else,
// including out-of-range fields.
std::optional<Clock::TimePoint> parseInternetDateTime(std::string_view text);

// Reads exactly the form iso8601Formatter() writes, "2026-10-01T04:00:00Z": whole seconds in
// UTC. nullopt for a fraction, an offset, a lower-case "t" or "z", or an impossible date or
// time (month 13, 31 April, second 60).
std::optional<Clock::TimePoint> parseIso8601Utc(std::string_view text);

}  // namespace mevo
