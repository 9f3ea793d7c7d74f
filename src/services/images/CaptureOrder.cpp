/*
 * Sorts images by the text of their capture time; one static empty string serves for missing
 * times, so captureKey can return a reference.
 */
#include "services/images/CaptureOrder.h"

#include <algorithm>

namespace mevo {

const std::string& captureKey(const ImageInfo& image) {
    static const std::string none;
    return image.captureTime ? *image.captureTime : none;
}

void sortByCaptureTime(std::vector<ImageInfo>& images) {
    std::stable_sort(images.begin(), images.end(),
                     [](const ImageInfo& a, const ImageInfo& b) { return captureKey(a) < captureKey(b); });
}

}  // namespace mevo
