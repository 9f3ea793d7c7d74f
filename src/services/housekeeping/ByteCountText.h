#pragma once

#include <cstdint>
#include <string>

namespace mevo {

// A file size for staff, in 1000-based units: "1 byte", "999 bytes", "2 KB", "1.5 MB",
// "1.23 GB". Kilobytes are whole, megabytes carry one decimal and larger units two, each
// rounded half up with trailing zeros dropped; a value that rounds to 1000 of a unit is
// written in the next one. Always a full stop as the decimal mark.
std::string byteCountText(std::uint64_t bytes);

}  // namespace mevo
