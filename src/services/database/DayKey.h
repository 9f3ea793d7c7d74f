#pragma once

#include <optional>
#include <string>

namespace mevo {

// The day an analytics query asks about: the given "yyyy-MM-dd", or today in local time.
std::string dayOrToday(const std::optional<std::string>& day);

}  // namespace mevo
