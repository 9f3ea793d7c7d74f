#pragma once

#include <string>

#include "models/WireRecord.h"
#include "platform/Clock.h"

// Instants and UUIDs as the theme side's JSON files hold them: instants "2026-10-01T04:00:00Z"
// (read only in that form), UUIDs read in either case and written in upper case. A malformed
// value fails its record with wire::ReadError.
namespace mevo::themefile {

Clock::TimePoint readInstant(const wire::ObjectReader& in, const char* key);
std::string readUuid(const wire::ObjectReader& in, const char* key);
std::string instantText(Clock::TimePoint time);

}  // namespace mevo::themefile
