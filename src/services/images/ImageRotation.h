#pragma once

#include <filesystem>

namespace mevo {

// Turns the image in `file` by an accepted angle (90 clockwise, -90, 180) and writes it
// back under the same name: PNG for ".png" (any case), JPEG at quality 93 otherwise, no
// metadata. The new picture goes to a hidden temp file beside it that is renamed over the
// original with the original's permission bits, so a failure at any step leaves the
// original as it was. Sources over the decoding limit are refused. Stateless; any thread.
bool rotateImageFile(const std::filesystem::path& file, int degrees);

}  // namespace mevo
