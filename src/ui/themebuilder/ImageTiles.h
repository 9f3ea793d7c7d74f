#pragma once

#include <QImage>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>

class QEvent;
class QFont;
class QPainter;

namespace mevo {

// What the image grids of the media screens share: a tile's picture area (the image, or the
// "photo" placeholder on a faint fill), the remove mark in its top-right corner, and captions
// cut to a number of lines.
namespace imagetiles {

// The mark's rectangle inside a tile's picture area; tests click it.
QRect removeMarkRect(const QRect& pictureArea);
// The size to decode a picture for an area, in device pixels, never more than 320 on a side.
QSize decodeSize(const QSize& area, qreal devicePixelRatio);

// `image` null draws the placeholder; else the image scaled to fit the area (or to fill it,
// cropped), centred, corners rounded.
enum class PictureFit { fit, fill };
void paintPicture(QPainter& painter, const QRect& area, const QImage& image, const QPalette& palette,
                  PictureFit fit = PictureFit::fit);
// A white cross on a dark translucent disc.
void paintRemoveMark(QPainter& painter, const QRect& mark);
// `text` centred under the top of `area`, wrapped onto at most `lines` lines, the last one
// elided; the height it took.
int paintCaption(QPainter& painter, const QRect& area, const QString& text, const QFont& font, int lines);
// The smaller font captions use.
QFont captionFont(const QFont& base);
// Whether `event` is a left-button release inside `mark`.
bool isMarkClick(const QEvent* event, const QRect& mark);

}  // namespace imagetiles
}  // namespace mevo
