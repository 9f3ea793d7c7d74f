/*
 * Tells a blank picture from a drawn one by comparing its pixels with the top-left one and
 * stopping at the first that differs.
 */
#include "PictureCheck.h"

namespace mevo::screenshots {

QString blankReason(const QImage& picture) {
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) return QStringLiteral("has no pixels");
    // The 32-bit format lets a scan line be read as an array of QRgb below.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != first) return {};
        }
    }
    return QStringLiteral("is one colour");
}

}  // namespace mevo::screenshots
