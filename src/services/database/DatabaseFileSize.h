#pragma once

#include <cstdint>
#include <optional>

#include "platform/AppPaths.h"

namespace mevo {

// Size of kiosk.db in the support folder; none when it is missing or unreadable.
std::optional<std::int64_t> databaseFileSize();
// The same for the kiosk.db of `paths` (a view knows the paths its services were opened with).
std::optional<std::int64_t> databaseFileSize(const AppPaths& paths);

}  // namespace mevo
