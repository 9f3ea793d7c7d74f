/*
 * Holds the drawing, sizing and hit-test helpers that image tiles are built from. They keep no
 * state: the caller passes the painter and a rectangle, and the painting helpers restore the
 * painter before they return. The rectangle from removeMarkRect is meant for both paintRemoveMark
 * and isMarkClick, so that the disc drawn is the disc clicked.
 */
#include "ui/themebuilder/ImageTiles.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"

namespace mevo::imagetiles {
namespace {

constexpr int kMarkSide = 20;
constexpr int kMarkInset = 4;
constexpr int kCorner = 6;
// Thumbnails never need more: a tile is at most 160 points wide at twice the pixels.
constexpr int kMaxDecodeSide = 320;

}  // namespace

QRect removeMarkRect(const QRect& pictureArea) {
    // QRect::right() is left + width - 1, hence the + 1. In an area 160 wide at x 0, right() is
    // 159 and the mark starts at 136, covering 136 to 155 and leaving 4 free.
    return {pictureArea.right() - kMarkInset - kMarkSide + 1, pictureArea.top() + kMarkInset, kMarkSide, kMarkSide};
}

QSize decodeSize(const QSize& area, qreal devicePixelRatio) {
    // Ratios below 1 count as 1. A 160 by 90 area gives 320 by 180 at ratio 2; at ratio 3 its 480
    // by 270 is scaled back to 320 by 180, keeping the shape.
    QSize size = area * std::max<qreal>(1.0, devicePixelRatio);
    if (size.width() > kMaxDecodeSide || size.height() > kMaxDecodeSide) {
        size = size.scaled(kMaxDecodeSide, kMaxDecodeSide, Qt::KeepAspectRatio);
    }
    // An empty area still yields at least 1 by 1, so the result is never an empty size.
    return size.expandedTo({1, 1});
}

void paintPicture(QPainter& painter, const QRect& area, const QImage& image, const QPalette& palette, PictureFit fit) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(area), kCorner, kCorner);
    QColor fill = toneColor(TextTone::secondary, palette);
    fill.setAlphaF(0.12);
    painter.fillPath(rounded, fill);
    if (image.isNull()) {
        // The symbol keeps at least 8 free in the shorter direction: an area 72 high gets the full
        // 28, one 30 high gets 22, and one of 8 or less gets the bare fill.
        const int side = std::min(28, std::min(area.width(), area.height()) - 8);
        if (side > 0) {
            const QPixmap symbol = tintedSymbol("photo", toneColor(TextTone::secondary, palette), side);
            painter.drawPixmap(QRect(area.center() - QPoint(side / 2, side / 2), QSize(side, side)), symbol);
        }
    } else {
        // A 400 by 200 image in a 160 by 90 area becomes 160 by 80 when fitted, with the fill
        // showing above and below. When filling it becomes 180 by 90, and the clip cuts 10 from
        // each side.
        const QSizeF shown = QSizeF(image.size())
                                 .scaled(QSizeF(area.size()), fit == PictureFit::fit ? Qt::KeepAspectRatio
                                                                                    : Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF(area.center()) - QPointF(shown.width() / 2, shown.height() / 2), shown);
        painter.setClipPath(rounded);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }
    painter.restore();
}

void paintRemoveMark(QPainter& painter, const QRect& mark) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawEllipse(mark);
    QPen cross(Qt::white, 1.8);
    cross.setCapStyle(Qt::RoundCap);
    painter.setPen(cross);
    // Leaves a cross 7 wide in a mark of 20.
    const QRectF inner = QRectF(mark).adjusted(6.5, 6.5, -6.5, -6.5);
    painter.drawLine(inner.topLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomLeft());
    painter.restore();
}

QFont captionFont(const QFont& base) {
    QFont font = base;
    // pointSizeF() is -1 for a font sized in pixels, which cannot be scaled here, so such a font
    // gets 9 points; a 10-point font becomes 8.5.
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.85 : 9);
    return font;
}

// QTextLayout only finds the line breaks; the lines are then drawn one by one, which allows the
// last one to be elided.
int paintCaption(QPainter& painter, const QRect& area, const QString& text, const QFont& font, int lines) {
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (int line = 0; line < lines; ++line) {
        QTextLine next = layout.createLine();
        if (!next.isValid()) break;
        next.setLineWidth(area.width());
        const QString part = text.mid(next.textStart(), next.textLength());
        if (line == lines - 1 && next.textStart() + next.textLength() < text.size()) {
            // Elides everything from this line's start, not just the part that fitted, so the
            // ellipsis stands for all the text left over.
            shown << metrics.elidedText(text.mid(next.textStart()), Qt::ElideRight, area.width());
        } else {
            shown << part.trimmed();
        }
    }
    layout.endLayout();
    painter.save();
    painter.setFont(font);
    int y = area.top();
    for (const auto& line : shown) {
        // Unclipped: some fonts draw "_" below their own descent.
        painter.drawText(QRect(area.left(), y, area.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, line);
        y += metrics.height();
    }
    painter.restore();
    // Counts the lines drawn, so a short caption returns less than the height of `lines` lines.
    return y - area.top();
}

bool isMarkClick(const QEvent* event, const QRect& mark) {
    // The type is checked first because the cast is valid only for a mouse event.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton && mark.contains(mouse->position().toPoint());
}

}  // namespace mevo::imagetiles
