#pragma once

#include <cstdint>
#include <optional>

namespace mevo {

// Size of kiosk.db in the support folder; none when it is missing or unreadable.
std::optional<std::int64_t> databaseFileSize();

}  // namespace mevo
