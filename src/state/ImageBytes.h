#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace mevo {

// Encoded image bytes (screenshots, cart thumbnails), shared and never changed once made, so
// copies of the state that holds them cost a pointer, not megabytes. Null means no image.
using ImageBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

inline ImageBytes makeImageBytes(std::vector<std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

}  // namespace mevo
