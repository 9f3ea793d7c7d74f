#include "ui/operations/ColumnWidths.h"

#include <QEvent>
#include <QHeaderView>
#include <algorithm>

namespace mevo {

namespace {

// Fits the columns to the header's width whenever it changes: each at its maximum while
// there is room, else shrunk toward its minimum, and below it in proportion when even the
// minimums do not fit (the cells elide), so the table never scrolls sideways. A column
// staff drag stays within its bounds.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QHeaderView& header, ColumnWidths widths, int stretch)
        : QObject(&header), header_(header), widths_(std::move(widths)), stretch_(stretch), floors_(widths_.size()) {
        for (std::size_t column = 0; column < widths_.size(); ++column) floors_[column] = widths_[column].min;
        header_.installEventFilter(this);
        connect(&header_, &QHeaderView::sectionResized, this, &ColumnFitter::keepDragWithinBounds);
    }

    void fit() {
        const int available = header_.width();
        if (available <= 0) return;
        long wanted = 0;
        long least = 0;
        for (std::size_t column = 0; column < widths_.size(); ++column) {
            least += widths_[column].min;
            wanted += isStretch(column) ? widths_[column].min : widths_[column].max;
        }
        fitting_ = true;
        for (std::size_t column = 0; column < widths_.size(); ++column) {
            const auto& bounds = widths_[column];
            const int most = isStretch(column) ? bounds.min : bounds.max;
            int width = most;
            if (available < least) {
                width = static_cast<int>(bounds.min * static_cast<long>(available) / least);
            } else if (available < wanted) {
                width = bounds.min + static_cast<int>((most - bounds.min) * (available - least) / (wanted - least));
            }
            floors_[column] = std::min(bounds.min, width);
            // The stretched column takes what is left.
            if (!isStretch(column)) header_.resizeSection(static_cast<int>(column), width);
        }
        fitting_ = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) fit();
        return false;
    }

private:
    bool isStretch(std::size_t column) const { return static_cast<int>(column) == stretch_; }

    void keepDragWithinBounds(int column, int, int size) {
        if (fitting_ || column < 0 || column >= static_cast<int>(widths_.size()) || isStretch(column)) return;
        const auto index = static_cast<std::size_t>(column);
        const int kept = std::clamp(size, floors_[index], widths_[index].max);
        if (kept != size) header_.resizeSection(column, kept);
    }

    QHeaderView& header_;
    ColumnWidths widths_;
    int stretch_;
    std::vector<int> floors_;
    bool fitting_ = false;
};

}  // namespace

void applyColumnWidths(QHeaderView& header, const ColumnWidths& widths, int stretch) {
    header.setStretchLastSection(false);
    // Narrow windows shrink columns below their minimums; the header must let them.
    header.setMinimumSectionSize(16);
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        const auto& bounds = widths[static_cast<std::size_t>(column)];
        if (column == stretch) {
            header.setSectionResizeMode(column, QHeaderView::Stretch);
        } else if (bounds.min == bounds.max) {
            header.setSectionResizeMode(column, QHeaderView::Fixed);
        } else {
            header.setSectionResizeMode(column, QHeaderView::Interactive);
        }
        header.resizeSection(column, column == stretch ? bounds.min : bounds.max);
    }
    (new ColumnFitter(header, widths, stretch))->fit();
}

}  // namespace mevo
