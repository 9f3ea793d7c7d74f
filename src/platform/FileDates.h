#pragma once

#include <filesystem>
#include <optional>

#include "platform/Clock.h"

namespace mevo {

struct FileDates {
    std::optional<Clock::TimePoint> created;   // absent where the file system keeps no birth time
    std::optional<Clock::TimePoint> modified;  // of the content
};

// Both absent when the path cannot be looked at. Links are not followed.
FileDates fileDates(const std::filesystem::path& path);

}  // namespace mevo
