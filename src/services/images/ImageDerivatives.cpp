/*
 * Works out the label, pixel size, cache path and tag of a scaled image, and checks names of
 * derived images. A kind supplies a label and a size limit: the limit goes to derivativeSize, the
 * label into the path and the tag. As the label contains the limit, a changed limit leads to
 * another file and another tag.
 */
#include "services/images/ImageDerivatives.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mevo {

DerivativeKind thumbnailKind(std::int64_t thumbnailMaxWidth) {
    return {"thumb_" + std::to_string(thumbnailMaxWidth), static_cast<double>(thumbnailMaxWidth)};
}

DerivativeKind previewKind(std::int64_t previewMaxWidth) {
    // The largest double keeps the scale at 1 for every image size.
    if (previewMaxWidth <= 0) return {"preview_full", std::numeric_limits<double>::max()};
    return {"preview_" + std::to_string(previewMaxWidth), static_cast<double>(previewMaxWidth)};
}

std::optional<DerivativeSize> derivativeSize(std::int64_t width, std::int64_t height, double maxSide) {
    // Written as !(maxSide > 0) so that NaN is refused too.
    if (width <= 0 || height <= 0 || !(maxSide > 0)) return std::nullopt;
    const double longer = static_cast<double>(std::max(width, height));
    const double scale = std::min(1.0, maxSide / longer);
    // An image that already fits keeps its size: 300x200 at 400 stays 300x200 and is marked
    // unscaled.
    if (scale >= 1.0) return DerivativeSize{width, height, false};
    const auto newWidth = static_cast<std::int64_t>(std::trunc(static_cast<double>(width) * scale));
    const auto newHeight = static_cast<std::int64_t>(std::trunc(static_cast<double>(height) * scale));
    // Happens with very long, thin images: 6000x10 at 400 would be 0.67 pixels high.
    if (newWidth <= 0 || newHeight <= 0) return std::nullopt;
    return DerivativeSize{newWidth, newHeight, true};
}

std::filesystem::path derivativeCacheFile(const std::filesystem::path& cacheBase, std::string_view id,
                                          std::string_view label) {
    const char* folder = label.starts_with("thumb") ? "thumbnails" : "previews";
    return cacheBase / folder / (std::string(id) + "_" + std::string(label) + ".jpg");
}

std::string derivativeTag(std::string_view id, std::string_view label) {
    return "\"" + std::string(id) + "_" + std::string(label) + "\"";
}

bool isValidDerivedImageName(std::string_view name) {
    if (name.empty() || name == "." || name.find('/') != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace mevo
