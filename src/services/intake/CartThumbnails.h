#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "models/OrderRecords.h"
#include "state/ImageBytes.h"

// The photos staff see with a kiosk's last cart: the same thumbnails GET
// /images/{id}/thumbnail serves, from the image service's cache when fresh.
namespace mevo {

class ImageService;

inline constexpr std::size_t kMaxOrderThumbnails = 6;

// Null when `images` is null or the thumbnail cannot be made; a failure is not logged.
ImageBytes cartThumbnail(const std::shared_ptr<ImageService>& images, const std::string& imageId);

// One per distinct non-empty image id of `items`, in order, at most kMaxOrderThumbnails, made
// one after another; an id whose thumbnail fails adds nothing.
std::vector<ImageBytes> orderThumbnails(const std::shared_ptr<ImageService>& images, const std::vector<OrderItem>& items);

}  // namespace mevo
