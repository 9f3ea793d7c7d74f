#include "services/database/DayKey.h"

#include <chrono>

#include "platform/DateFormat.h"

namespace mevo {

std::string dayOrToday(const std::optional<std::string>& day) {
    // The stored stamps come from SQLite's own clock, so today is read from the same wall clock.
    return day ? *day : dayStampFormatter().format(std::chrono::system_clock::now());
}

}  // namespace mevo
