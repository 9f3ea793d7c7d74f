#include "ui/photofinder/PhotoThumbnails.h"

#include <optional>

#include "services/images/ImageService.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScaledImageLoader.h"

namespace mevo {

PhotoThumbnails::PhotoThumbnails(std::shared_ptr<ImageService> images, BackgroundTask& tasks, QSize pixels,
                                 QObject* parent)
    : QObject(parent), service_(std::move(images)), tasks_(tasks), pixels_(pixels) {}

const QImage* PhotoThumbnails::find(const std::string& id) {
    if (const auto found = images_.find(id); found != images_.end()) return &found->second;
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
            images_[id] = std::move(*image);
            Q_EMIT arrived(QString::fromStdString(id));
        });
    return nullptr;
}

void PhotoThumbnails::evict(const std::vector<std::string>& ids) {
    for (const auto& id : ids) images_.erase(id);
}

}  // namespace mevo
