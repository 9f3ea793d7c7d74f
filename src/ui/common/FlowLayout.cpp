/*
 * Lays items out left to right at their preferred size and starts a new line when the next one
 * does not fit. One routine does the walk for both purposes: measuring the height for a given
 * width, and placing the items when the layout gets its rectangle. Sharing it keeps the promised
 * height and the real placement in step. Empty items, such as hidden widgets, take no space.
 */
#include "ui/common/FlowLayout.h"

#include <algorithm>

namespace mevo {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontalSpacing_(horizontalSpacing), verticalSpacing_(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() = default;

// The layout owns the item from here until takeAt hands it back.
void FlowLayout::addItem(QLayoutItem* item) { items_.emplace_back(item); }

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    // Qt walks a layout until it gets null, so an index past the end is a normal call.
    if (index < 0 || index >= count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    const auto position = items_.begin() + index;
    // Released before the erase, which would otherwise delete the item the caller is about to own.
    QLayoutItem* item = position->release();
    items_.erase(position);
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

// A dry run: the zero height does not matter, since lines are broken by width alone.
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    QSize size;
    // The largest single item, not a row: at worst each item stands on its own line.
    for (const auto& item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One line of everything: what the layout would like when given room.
    int width = 0;
    int height = 0;
    for (const auto& item : items_) {
        if (item->isEmpty()) continue;
        if (width > 0) width += horizontalSpacing_;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (const auto& item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // The first item of a line is never wrapped, so one wider than the area cannot leave an
        // empty line above it. With width 100, spacing 6 and a first item of 50, the next starts
        // at 56: 44 wide just fits, 45 wraps.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + verticalSpacing_;
            lineHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + horizontalSpacing_;
        lineHeight = std::max(lineHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    return y + lineHeight - rect.y() + margins.bottom();
}

}  // namespace mevo
