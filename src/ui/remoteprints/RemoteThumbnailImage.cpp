/*
 * Turns a path from a remote job into a small decoded picture and draws it, or a placeholder, in a
 * rounded frame. Both steps share the null QImage as the sign for "no picture", so loading reports
 * no error of its own.
 */
#include "ui/remoteprints/RemoteThumbnailImage.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include "platform/ContainedPath.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

constexpr qreal kCornerRadius = 3;

}  // namespace

QImage loadRemoteThumbnail(const std::filesystem::path& imagesFolder, const std::string& imagePath, QSize pixels) {
    if (imagePath.empty() || imagesFolder.empty()) return {};
    const auto file = containedPath(imagesFolder, imagePath);
    if (!file) return {};
    // decode() reads regular files only: a FIFO planted in the folder would block a worker.
    return ScaledImageLoader::decode(QFile::decodeName(file->c_str()), pixels, ImageFit::fillCrop);
}

void paintRemoteThumbnail(QPainter& painter, const QRectF& frame, const QImage& image, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    if (image.isNull()) {
        // Tinting the secondary text colour at 12 % opacity ties the placeholder to the palette
        // passed in, light or dark.
        QColor fill = toneColor(TextTone::secondary, palette);
        fill.setAlphaF(0.12f);
        painter.fillPath(rounded, fill);
    } else {
        painter.setClipPath(rounded);
        // drawImage() stretches to the frame, so `pixels` at load time needs the frame's
        // proportions.
        painter.drawImage(frame, image);
    }
    painter.restore();
}

}  // namespace mevo
