#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

class QPainter;

namespace mevo {

// What the screen preview draws, as one ordered list: the widget paints only this list and
// hit-tests it, and tests read it instead of pixels.
enum class SceneItemKind {
    shape,      // a (rounded) rectangle, filled and/or stroked
    text,
    symbol,     // a symbol icon, tinted
    image,      // decoded artwork, already at its frame's size
    slotFrame,  // an element's click and hover area; draws nothing
};

enum class TextFit {
    wrap,            // word-wrapped up to maxLines
    shrinkThenElide, // one line, down to half size, then cut with "…"
    natural,         // one line as it is
};

struct SceneItem {
    SceneItemKind kind = SceneItemKind::shape;
    QRectF rect;
    int z = 0;
    bool takesPointer = false;
    QString slotKey;  // the element the item belongs to, if any
    QString part;     // the block of the screen mock it draws ("emailForm", "keypad" ...), if any

    // shape
    QColor fill = Qt::transparent;
    QColor stroke = Qt::transparent;
    double lineWidth = 0;
    bool strokeInside = false;
    QVector<double> dash;  // on/off lengths in points; empty: solid
    double radius = 0;

    // text and symbol
    QString text;      // the text, or the symbol name
    double fontPixels = 0;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
    double letterSpacing = 0;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignCenter;
    TextFit fit = TextFit::natural;
    int maxLines = 1;

    // an offset copy drawn first (no blur)
    std::optional<QPointF> shadowOffset;
    QColor shadowColor = Qt::transparent;

    QImage image;
};

// Collects the items in drawing order; elements add to it at an origin of their own.
class SceneBuilder {
public:
    SceneItem& add(SceneItem item);
    SceneItem& addFill(const QRectF& rect, const QColor& fill, double radius = 0);
    SceneItem& addOutline(const QRectF& rect, const QColor& stroke, double lineWidth, QVector<double> dash = {});
    SceneItem& addText(const QRectF& rect, const QString& text, double fontPixels, QFont::Weight weight,
                       const QColor& color, Qt::Alignment alignment = Qt::AlignCenter);
    SceneItem& addSymbol(const QRectF& rect, const QString& symbol, double pixels, const QColor& color);
    // Items added from here on lie on this layer (a raised element lies over every element).
    void setZ(int z) { z_ = z; }
    // Moves the items from `first` on, for blocks placed once their own size is known.
    void translate(std::size_t first, const QPointF& delta);
    // Tags the items from `first` on with the mock block they draw.
    void tag(std::size_t first, const QString& part);
    // Runs `add` and tags the items it added.
    template <typename Add>
    void tagged(const QString& part, Add&& add) {
        const std::size_t first = size();
        add();
        tag(first, part);
    }
    std::size_t size() const { return items_.size(); }
    std::vector<SceneItem> take() { return std::move(items_); }
    const std::vector<SceneItem>& items() const { return items_; }
    SceneItem& last() { return items_.back(); }
    SceneItem& itemAt(std::size_t index) { return items_[index]; }

private:
    std::vector<SceneItem> items_;
    int z_ = 0;
};

// The font the preview draws a text item in, its size in logical pixels.
QFont previewFont(double pixels, QFont::Weight weight, double letterSpacing = 0);
// The width of one line of text in that font.
double textWidth(const QString& text, double pixels, QFont::Weight weight, double letterSpacing = 0);
// The height one line of that font takes.
double lineHeight(double pixels, QFont::Weight weight);
// The height a text wrapped to `width` takes, at most `maxLines` lines.
double wrappedHeight(const QString& text, double pixels, QFont::Weight weight, double width, int maxLines);

// Paints the items, higher z over lower, equal z in list order.
void paintScene(QPainter& painter, const std::vector<SceneItem>& items);

// The index of the topmost item under the point that takes the pointer, if any.
std::optional<std::size_t> hitTest(const std::vector<SceneItem>& items, const QPointF& point);

}  // namespace mevo
