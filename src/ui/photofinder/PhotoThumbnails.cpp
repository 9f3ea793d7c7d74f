#include "ui/photofinder/PhotoThumbnails.h"

#include <algorithm>
#include <optional>

#include "services/images/ImageService.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScaledImageLoader.h"

namespace mevo {

namespace {

constexpr std::size_t kBudgetBytes = std::size_t{128} << 20;
constexpr std::size_t kLeastKept = 256;

std::size_t keptFor(QSize pixels) {
    const auto bytes = static_cast<std::size_t>(std::max(1, pixels.width())) * static_cast<std::size_t>(std::max(1, pixels.height())) * 4;
    return std::max(kLeastKept, kBudgetBytes / bytes);
}

}  // namespace

PhotoThumbnails::PhotoThumbnails(std::shared_ptr<ImageService> images, BackgroundTask& tasks, QSize pixels,
                                 QObject* parent, std::size_t maxKept)
    : QObject(parent),
      service_(std::move(images)),
      tasks_(tasks),
      pixels_(pixels),
      maxKept_(maxKept > 0 ? maxKept : keptFor(pixels)) {}

const QImage* PhotoThumbnails::find(const std::string& id) {
    if (const auto found = images_.find(id); found != images_.end()) {
        uses_.splice(uses_.begin(), uses_, found->second.use);
        return &found->second.image;
    }
    if (!service_ || loading_.count(id)) return nullptr;
    loading_.insert(id);
    tasks_.run(
        this,
        [service = service_, id, pixels = pixels_]() -> std::optional<QImage> {
            // Failures stay silent: the tile keeps its placeholder and asks again later.
            try {
                const auto kind = service->thumbnailDerivative();
                const std::string bytes = service->derivativeImage(id, kind.label, kind.maxSide);
                QImage image = ScaledImageLoader::decode(QByteArray::fromStdString(bytes), pixels, ImageFit::fillCrop);
                if (image.isNull()) return std::nullopt;
                return image;
            } catch (const std::exception&) {
                return std::nullopt;
            }
        },
        [this, id](std::optional<QImage> image) {
            loading_.erase(id);
            if (!image) return;
            if (const auto old = images_.find(id); old != images_.end()) {
                uses_.erase(old->second.use);
                images_.erase(old);
            }
            uses_.push_front(id);
            images_[id] = Kept{std::move(*image), uses_.begin()};
            while (images_.size() > maxKept_) {
                images_.erase(uses_.back());
                uses_.pop_back();
            }
            Q_EMIT arrived(QString::fromStdString(id));
        });
    return nullptr;
}

void PhotoThumbnails::evict(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        if (const auto found = images_.find(id); found != images_.end()) {
            uses_.erase(found->second.use);
            images_.erase(found);
        }
    }
}

}  // namespace mevo
