/*
 * Turns image ids into thumbnail bytes for a cart, treating a failure as a missing picture so that
 * it can't fail the job or order around it.
 */
#include "services/intake/CartThumbnails.h"

#include <cstdint>
#include <exception>
#include <set>

#include "services/images/ImageService.h"

namespace mevo {

ImageBytes cartThumbnail(const std::shared_ptr<ImageService>& images, const std::string& imageId) {
    if (!images || imageId.empty()) return nullptr;
    try {
        const DerivativeKind kind = images->thumbnailDerivative();
        const std::string jpeg = images->derivativeImage(imageId, kind.label, kind.maxSide);
        return makeImageBytes(std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::vector<ImageBytes> orderThumbnails(const std::shared_ptr<ImageService>& images, const std::vector<OrderItem>& items) {
    std::vector<ImageBytes> thumbnails;
    std::set<std::string> met;
    for (const auto& item : items) {
        // The id is remembered before its thumbnail is tried, so a failing id isn't tried again
        // when it repeats.
        if (item.imageId.empty() || !met.insert(item.imageId).second) continue;
        // Counts thumbnails made, not ids tried: with two failures among eight distinct ids, the
        // other six still fit.
        if (thumbnails.size() >= kMaxOrderThumbnails) break;
        if (auto thumbnail = cartThumbnail(images, item.imageId)) thumbnails.push_back(std::move(thumbnail));
    }
    return thumbnails;
}

}  // namespace mevo
