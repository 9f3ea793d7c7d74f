#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mevo {

// The seconds a command long poll waits, from its `wait` query parameter: a whole decimal
// number (optional "+" or "-", digits only, within 64 bits), else 25; then at most 30. Zero
// and negative values pass as they are: the poll ends at once when nothing is pending.
std::int64_t kioskCommandWaitSeconds(const std::optional<std::string>& wait);

}  // namespace mevo
