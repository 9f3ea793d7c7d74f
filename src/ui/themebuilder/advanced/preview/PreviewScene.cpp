/*
 * Collects drawing items, paints them and finds the one under a point. The add functions append an
 * item at the builder's current z and return it for further settings; translate and tag act on
 * everything from an index to the end, so a block notes the size before it adds. paintScene
 * follows paintOrder and hitTest walks the same order backwards, so what is picked matches what
 * lies on top. Measuring and painting share previewFont, which keeps their text sizes in step.
 */
#include "ui/themebuilder/advanced/preview/PreviewScene.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/common/SymbolIcons.h"

namespace mevo {

namespace {

// Preview sizes are logical pixels; Qt sizes fonts in points at 96 pixels per inch.
constexpr double kPointsPerPixel = 0.75;

// Sorts indices, not items, so hitTest can return a position in the caller's list. The stable sort
// keeps insertion order within one z: z values 0, 1, 0 give the order 0, 2, 1.
std::vector<std::size_t> paintOrder(const std::vector<SceneItem>& items) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].z < items[b].z; });
    return order;
}

void paintShape(QPainter& painter, const SceneItem& item, const QPointF& offset, const QColor* only) {
    QRectF rect = item.rect.translated(offset);
    // A set `only` marks the shadow pass: the whole shape is filled with that colour, even if its
    // own fill is transparent, and the border is left out.
    if (item.fill.alpha() > 0 || only) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(only ? *only : item.fill);
        painter.drawRoundedRect(rect, item.radius, item.radius);
    }
    if (only || item.stroke.alpha() == 0 || item.lineWidth <= 0) return;
    QPen pen(item.stroke, item.lineWidth);
    if (!item.dash.isEmpty()) {
        QVector<qreal> pattern;
        for (double length : item.dash) pattern.push_back(length / item.lineWidth);
        pen.setDashPattern(pattern);
    }
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Lines are centred on their path: an inner border moves in by half its width.
    const double inset = item.strokeInside ? item.lineWidth / 2 : 0;
    rect.adjust(inset, inset, -inset, -inset);
    painter.drawRoundedRect(rect, std::max(0.0, item.radius - inset), std::max(0.0, item.radius - inset));
}

QFont itemFont(const SceneItem& item, double pixels) {
    QFont font = previewFont(pixels, item.weight, item.letterSpacing);
    font.setItalic(item.italic);
    return font;
}

// One line that shrinks to half its size before it is cut with an ellipsis.
std::pair<QFont, QString> fittedLine(const SceneItem& item) {
    const double width = item.rect.width();
    // Steps down by a fortieth of the size, but by at least 0.5: 40 goes down by 1 to 20, 12 by
    // 0.5 to 6. The minimum step also ends the loop for a size of zero, and the small tolerance
    // keeps rounding from skipping the half size.
    for (double pixels = item.fontPixels; pixels >= item.fontPixels / 2 - 1e-9; pixels -= std::max(0.5, item.fontPixels / 40)) {
        const QFont font = itemFont(item, pixels);
        if (QFontMetricsF(font).horizontalAdvance(item.text) <= width) return {font, item.text};
    }
    const QFont font = itemFont(item, item.fontPixels / 2);
    return {font, QFontMetricsF(font).elidedText(item.text, Qt::ElideRight, width)};
}

void paintText(QPainter& painter, const SceneItem& item, const QPointF& offset, const QColor& color) {
    painter.setPen(color);
    const QRectF rect = item.rect.translated(offset);
    if (item.fit == TextFit::wrap) {
        painter.setFont(itemFont(item, item.fontPixels));
        painter.save();
        // Lines that do not fit the height are cut at the rectangle. Intersecting respects a clip
        // already set, and the restore below lifts this one.
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(rect, static_cast<int>(item.alignment) | Qt::TextWordWrap, item.text);
        painter.restore();
        return;
    }
    if (item.fit == TextFit::shrinkThenElide) {
        const auto [font, text] = fittedLine(item);
        painter.setFont(font);
        painter.drawText(rect, static_cast<int>(item.alignment) | Qt::TextSingleLine, text);
        return;
    }
    painter.setFont(itemFont(item, item.fontPixels));
    // Without a fit rule the text keeps its size and may run past its rectangle.
    painter.drawText(rect, static_cast<int>(item.alignment) | Qt::TextSingleLine | Qt::TextDontClip, item.text);
}

void paintSymbol(QPainter& painter, const SceneItem& item, const QPointF& offset, const QColor& color) {
    // Asks for device pixels: a 16 pixel symbol on a screen of ratio 2 requests 32 and is drawn
    // into a 16 pixel square below, which keeps it sharp.
    const int side = std::max(1, static_cast<int>(std::lround(item.fontPixels * painter.device()->devicePixelRatioF())));
    QImage tinted = symbolIcon(item.text.toStdString()).pixmap(side, side).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    if (tinted.isNull()) return;
    {
        // SourceIn keeps the symbol's alpha and replaces its colour. The inner block ends this
        // painter before the image is drawn.
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), color);
    }
    const QRectF target(item.rect.center() + offset - QPointF(item.fontPixels / 2, item.fontPixels / 2),
                        QSizeF(item.fontPixels, item.fontPixels));
    painter.drawImage(target, tinted);
}

void paintItem(QPainter& painter, const SceneItem& item, const QPointF& offset, const QColor* shadow) {
    switch (item.kind) {
    case SceneItemKind::shape: paintShape(painter, item, offset, shadow); break;
    case SceneItemKind::text: paintText(painter, item, offset, shadow ? *shadow : item.color); break;
    case SceneItemKind::symbol: paintSymbol(painter, item, offset, shadow ? *shadow : item.color); break;
    case SceneItemKind::image:
        // Images cast no shadow.
        if (!shadow) painter.drawImage(item.rect.translated(offset), item.image);
        break;
    // Paints nothing, yet hitTest can still return such an item if it takes the pointer.
    case SceneItemKind::slotFrame: break;
    }
}

}  // namespace

SceneItem& SceneBuilder::add(SceneItem item) {
    // The builder's z replaces whatever the item carried; a different one must be set on the
    // returned reference.
    item.z = z_;
    items_.push_back(std::move(item));
    // Finish with this reference before adding another item, as growth can move the stored items;
    // itemAt reaches it again by index.
    return items_.back();
}

SceneItem& SceneBuilder::addFill(const QRectF& rect, const QColor& fill, double radius) {
    SceneItem item;
    item.kind = SceneItemKind::shape;
    item.rect = rect;
    item.fill = fill;
    item.radius = radius;
    return add(std::move(item));
}

SceneItem& SceneBuilder::addOutline(const QRectF& rect, const QColor& stroke, double lineWidth, QVector<double> dash) {
    SceneItem item;
    item.kind = SceneItemKind::shape;
    item.rect = rect;
    item.stroke = stroke;
    item.lineWidth = lineWidth;
    item.dash = std::move(dash);
    return add(std::move(item));
}

SceneItem& SceneBuilder::addText(const QRectF& rect, const QString& text, double fontPixels, QFont::Weight weight,
                                 const QColor& color, Qt::Alignment alignment) {
    SceneItem item;
    item.kind = SceneItemKind::text;
    item.rect = rect;
    item.text = text;
    item.fontPixels = fontPixels;
    item.weight = weight;
    item.color = color;
    item.alignment = alignment;
    return add(std::move(item));
}

SceneItem& SceneBuilder::addSymbol(const QRectF& rect, const QString& symbol, double pixels, const QColor& color) {
    // A symbol reuses the text fields: text holds its name and fontPixels its side length.
    auto& item = addText(rect, symbol, pixels, QFont::Normal, color);
    item.kind = SceneItemKind::symbol;
    return item;
}

void SceneBuilder::translate(std::size_t first, const QPointF& delta) {
    for (std::size_t i = first; i < items_.size(); ++i) items_[i].rect.translate(delta);
}

void SceneBuilder::tag(std::size_t first, const QString& part) {
    // Overwrites earlier tags, so an outer block that tags last replaces those of the blocks
    // inside it.
    for (std::size_t i = first; i < items_.size(); ++i) items_[i].part = part;
}

QFont previewFont(double pixels, QFont::Weight weight, double letterSpacing) {
    QFont font;
    // 16 pixels become 12 points. The lower limit is there because Qt rejects a point size of zero
    // or less.
    font.setPointSizeF(std::max(0.5, pixels * kPointsPerPixel));
    font.setWeight(weight);
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

double textWidth(const QString& text, double pixels, QFont::Weight weight, double letterSpacing) {
    return QFontMetricsF(previewFont(pixels, weight, letterSpacing)).horizontalAdvance(text);
}

double lineHeight(double pixels, QFont::Weight weight) { return QFontMetricsF(previewFont(pixels, weight)).height(); }

double wrappedHeight(const QString& text, double pixels, QFont::Weight weight, double width, int maxLines) {
    const QFontMetricsF metrics(previewFont(pixels, weight));
    const double full = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, text).height();
    // Caps the measured height: text 100 high with lines of 20 and maxLines 3 returns 60.
    return std::min(full, metrics.height() * maxLines);
}

void paintScene(QPainter& painter, const std::vector<SceneItem>& items) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto index : paintOrder(items)) {
        const auto& item = items[index];
        // The shadow is painted just before its own item, so it falls on items earlier in the
        // order and never on the item itself.
        if (item.shadowOffset && item.shadowColor.alpha() > 0) paintItem(painter, item, *item.shadowOffset, &item.shadowColor);
        paintItem(painter, item, QPointF(), nullptr);
    }
    painter.restore();
}

std::optional<std::size_t> hitTest(const std::vector<SceneItem>& items, const QPointF& point) {
    const auto order = paintOrder(items);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const auto& item = items[*it];
        // Items that do not take the pointer are passed over, not treated as blocking. The test
        // uses the plain rectangle, so rounded corners count as inside.
        if (item.takesPointer && item.rect.contains(point)) return *it;
    }
    return std::nullopt;
}

}  // namespace mevo
