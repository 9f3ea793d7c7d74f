#pragma once

#include <filesystem>

#include <vips/vips8>

namespace mevo::testing {

// Images whose pixels a test reads back, e.g. to see where a rotation moved a corner.

// Grey RGB JPEG with a white 4x4 block in the top-left corner; creates the folders above.
void writeMarkedJpeg(const std::filesystem::path& path, int width, int height);

// The decoded pixels of an image file, held in memory. Throws when the file is unreadable.
vips::VImage loadImage(const std::filesystem::path& file);

}  // namespace mevo::testing
