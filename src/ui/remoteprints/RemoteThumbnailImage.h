#pragma once

#include <QImage>
#include <QPalette>
#include <QRectF>
#include <QSize>
#include <filesystem>
#include <string>

class QPainter;

namespace mevo {

// A remote job's picture decoded for a frame of `pixels` (filled, the overflow cut off
// evenly). The path comes from the pickup service: it must name a regular file inside the
// images folder, else (or when it does not decode) the image is null. Logs nothing; on any
// thread.
QImage loadRemoteThumbnail(const std::filesystem::path& imagesFolder, const std::string& imagePath, QSize pixels);

// The picture clipped to a rounded frame, or the grey placeholder when it is null.
void paintRemoteThumbnail(QPainter& painter, const QRectF& frame, const QImage& image, const QPalette& palette);

}  // namespace mevo
