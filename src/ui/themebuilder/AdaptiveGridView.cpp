/*
 * Lays out equal tiles in a wrapping icon view and recomputes their width whenever the view is
 * resized or rows come or go. Those events all lead to relayout(), which asks columns() for the
 * column count and tile width and sets the grid size. In fitsContent mode it also fixes the view's
 * height to its rows, with the scroll bars turned off.
 */
#include "ui/themebuilder/AdaptiveGridView.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>

namespace mevo {
namespace {

constexpr int kWrapSlack = 4;

}  // namespace

AdaptiveGridView::AdaptiveGridView(Layout layout, QWidget* parent) : QListView(parent), layout_(layout) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // The gap between tiles is part of the grid size instead, so the view must add none.
    setSpacing(0);
    setMouseTracking(true);
    if (layout_.fitsContent) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
    }
    tile_ = {layout_.minWidth, layout_.tileHeight};
    relayout();
}

// With the default layout, a width of 500 leaves 496 usable: 496 / 160 gives 3 columns, and 496 /
// 3 - 10 makes tiles 155 wide. A width of 100 still gives one column, at the minimum of 150.
std::pair<int, int> AdaptiveGridView::columns(int width, const Layout& layout) {
    // Each grid cell carries the spacing; a few pixels are left over, or the view wraps the
    // last column of a row that fills the width exactly.
    const int usable = std::max(0, width - kWrapSlack);
    const int count = std::max(1, usable / (layout.minWidth + layout.spacing));
    int tileWidth = std::max(layout.minWidth, usable / count - layout.spacing);
    if (layout.maxWidth > 0) tileWidth = std::min(tileWidth, layout.maxWidth);
    return {count, tileWidth};
}

void AdaptiveGridView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    if (!model) return;
    // The height of a grid that fits its content follows the row count.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { relayout(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { relayout(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { relayout(); });
    relayout();
}

void AdaptiveGridView::keyPressEvent(QKeyEvent* event) {
    const bool remove = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    // Only the bare key counts; with a modifier, or without a current tile, the list handles it as
    // usual.
    if (remove && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        Q_EMIT deletePressed(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void AdaptiveGridView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

int AdaptiveGridView::layoutWidth() const {
    // A view that may scroll lays its items out as if its scroll bar were shown.
    if (layout_.fitsContent) return viewport()->width();
    // Reserving the scroll bar's width at all times keeps the columns from changing when the bar
    // appears or goes.
    return maximumViewportSize().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void AdaptiveGridView::relayout() {
    const int width = layoutWidth();
    const auto [count, tileWidth] = columns(width, layout_);
    const QSize tile(tileWidth, layout_.tileHeight);
    // The constructor presets tile_, so a first result equal to it would never set the grid
    // without the empty check.
    if (tile != tile_ || gridSize().isEmpty()) {
        tile_ = tile;
        setGridSize(tile_ + QSize(layout_.spacing, layout_.spacing));
    }
    if (layout_.fitsContent) {
        const int height = contentHeight();
        // Setting the height resizes the view and leads back here; the comparison ends that loop.
        if (height != this->height()) setFixedHeight(height);
    }
}

int AdaptiveGridView::contentHeight() const {
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0) return 0;
    const int count = columns(layoutWidth(), layout_).first;
    // Rounds up: 7 tiles in 3 columns give 9 / 3 = 3 lines.
    const int lines = (rows + count - 1) / count;
    return lines * (layout_.tileHeight + layout_.spacing) + 2 * frameWidth();
}

QSize AdaptiveGridView::sizeHint() const {
    if (!layout_.fitsContent) return QListView::sizeHint();
    return {layout_.minWidth, contentHeight()};
}

}  // namespace mevo
