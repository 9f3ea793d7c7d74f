#pragma once

#include <string>
#include <vector>

#include "models/ImageRecords.h"

namespace mevo {

// Ascending capture time compared as text, which for whole-second UTC ISO 8601 times is
// time order; a missing time is the empty text and comes first. Stable.
const std::string& captureKey(const ImageInfo& image);
void sortByCaptureTime(std::vector<ImageInfo>& images);

}  // namespace mevo
