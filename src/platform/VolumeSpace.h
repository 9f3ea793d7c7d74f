#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace mevo {

// The size of the volume a path lies on and the bytes an unprivileged writer may still take.
struct VolumeSpace {
    std::uint64_t total = 0;
    std::uint64_t available = 0;
};

// The volume of `path`, or of its nearest existing parent when it does not exist yet; none
// when even that cannot be asked.
std::optional<VolumeSpace> volumeSpaceOf(const std::filesystem::path& path);

}  // namespace mevo
