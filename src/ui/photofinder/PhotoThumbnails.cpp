/*
 * Serves tile-ready images from a bounded cache, least recently drawn out first, and fills its
 * gaps in the background. find() answers at once with whatever is kept; when that has the wrong
 * size or is absent, it records a ticket in loading_ and queues the fetch, decode and rounding. A
 * result whose ticket still stands goes to land(), which stores it, trims the cache and emits
 * arrived, so that a repainting tile calls find() again. The worker captures copies and the shared
 * alive_ flag, never the object itself.
 */
#include "ui/photofinder/PhotoThumbnails.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

#include "services/images/ImageService.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScaledImageLoader.h"

namespace mevo {

namespace {

constexpr std::size_t kBudgetBytes = std::size_t{128} << 20;
constexpr std::size_t kLeastKept = 256;

std::size_t keptFor(QSize pixels) {
    // Four bytes per pixel, and sides of at least 1 so the division below has no zero. A largest
    // tile of 560 x 374 takes 837,760 bytes, so 160 would fit and the floor of 256 wins; at 150 x
    // 100 the budget gives 2236.
    const auto bytes = static_cast<std::size_t>(std::max(1, pixels.width())) * static_cast<std::size_t>(std::max(1, pixels.height())) * 4;
    return std::max(kLeastKept, kBudgetBytes / bytes);
}

// The decoded photo as its tile shows it: transparent outside the rounded corners.
QImage rounded(const QImage& photo, double radius) {
    QImage tile(photo.size(), QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(tile.rect()), radius, radius);
    painter.fillPath(shape, QBrush(photo));
    return tile;
}

}  // namespace

PhotoThumbnails::PhotoThumbnails(std::shared_ptr<ImageService> images, BackgroundTask& tasks, QSize largest,
                                 QObject* parent, std::size_t maxKept)
    : QObject(parent),
      service_(std::move(images)),
      tasks_(tasks),
      largest_(largest),
      maxKept_(maxKept > 0 ? maxKept : keptFor(largest)) {}

PhotoThumbnails::~PhotoThumbnails() { alive_->store(false, std::memory_order_relaxed); }

const QImage* PhotoThumbnails::find(const std::string& id, QSize size, qreal ratio) {
    const QSize pixels(static_cast<int>(std::lround(size.width() * ratio)), static_cast<int>(std::lround(size.height() * ratio)));
    const QImage* kept = nullptr;
    if (const auto found = images_.find(id); found != images_.end()) {
        // Splicing moves the node without invalidating iterators, so the stored `use` stays good.
        uses_.splice(uses_.begin(), uses_, found->second.use);
        kept = &found->second.image;
        if (found->second.asked == pixels) return kept;
    }
    if (!service_ || pixels.isEmpty()) return kept;
    // A load for another size does not count: its entry is overwritten below, and its result then
    // fails the ticket check.
    if (const auto under = loading_.find(id); under != loading_.end() && under->second.pixels == pixels) return kept;
    const auto ticket = ++nextTicket_;
    loading_[id] = Load{pixels, ticket};
    tasks_.run(
        this,
        [service = service_, id, pixels, ratio, alive = alive_]() -> std::optional<QImage> {
            if (!alive->load(std::memory_order_relaxed)) return std::nullopt;
            // Failures stay silent: the tile keeps its placeholder and asks again later.
            try {
                const auto kind = service->thumbnailDerivative();
                const std::string bytes = service->derivativeImage(id, kind.label, kind.maxSide);
                const QImage photo = ScaledImageLoader::decode(QByteArray::fromStdString(bytes), pixels, ImageFit::fillCrop);
                if (photo.isNull()) return std::nullopt;
                // The photo is in device pixels here, so the radius in points is scaled too.
                QImage tile = rounded(photo, kCornerRadius * ratio);
                tile.setDevicePixelRatio(ratio);
                return tile;
            } catch (const std::exception&) {
                return std::nullopt;
            }
        },
        [this, id, ticket, pixels](std::optional<QImage> image) {
            const auto under = loading_.find(id);
            if (under == loading_.end() || under->second.ticket != ticket) return;
            // Cleared on failure as well, or the id could never be loaded again at this size.
            loading_.erase(under);
            if (image) land(id, std::move(*image), pixels);
        });
    return kept;
}

void PhotoThumbnails::land(const std::string& id, QImage image, QSize asked) {
    if (const auto old = images_.find(id); old != images_.end()) {
        uses_.erase(old->second.use);
        images_.erase(old);
    }
    uses_.push_front(id);
    images_[id] = Kept{std::move(image), asked, uses_.begin()};
    // The image just landed is at the front and maxKept_ is at least 1, so it survives the trim.
    while (images_.size() > maxKept_) {
        images_.erase(uses_.back());
        uses_.pop_back();
    }
    Q_EMIT arrived(QString::fromStdString(id));
}

void PhotoThumbnails::evict(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        // A load already running may have read the old file; without its entry, its result is
        // dropped.
        loading_.erase(id);
        if (const auto found = images_.find(id); found != images_.end()) {
            uses_.erase(found->second.use);
            images_.erase(found);
        }
    }
}

}  // namespace mevo
