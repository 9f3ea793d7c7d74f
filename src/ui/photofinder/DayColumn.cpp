#include "ui/photofinder/DayColumn.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <optional>

namespace mevo {
namespace {

// Passes of one layout: heights found on building shift the rows below, and the screen may
// then need a row more; a few passes settle it.
constexpr int kMaxPasses = 4;

// A screen before the area was ever laid out.
constexpr int kFallbackScreen = 900;

bool holdsFocus(QWidget& widget) {
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &widget || widget.isAncestorOf(focused));
}

}  // namespace

DayColumn::DayColumn(QScrollArea& area, Build build) : area_(area), build_(std::move(build)) {
    setObjectName("groupsColumn");
    area_.setWidgetResizable(false);
    area_.setWidget(this);
    area_.viewport()->installEventFilter(this);
    connect(area_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!placing_) relayout();
    });
}

QWidget* DayColumn::built(const std::string& key) const {
    const auto found = widgets_.find(key);
    return found == widgets_.end() ? nullptr : found->second.data();
}

std::size_t DayColumn::builtCount() const {
    return static_cast<std::size_t>(std::count_if(widgets_.begin(), widgets_.end(), [](const auto& w) { return !w.second.isNull(); }));
}

int DayColumn::guess(const Row& row) const {
    if (const auto known = heights_.find(row.key); known != heights_.end()) return known->second;
    if (row.estimate > 0) return row.estimate;
    return row.heading ? typicalHeading_ : typicalSection_;
}

int DayColumn::measure(QWidget& widget, int width) const {
    const int height = widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    return std::max({height, widget.minimumHeight(), 0});
}

void DayColumn::letGo(const std::string& key) {
    const auto found = widgets_.find(key);
    if (found == widgets_.end()) return;
    if (QWidget* widget = found->second) {
        // Out of the tree at once, deleted once control is back in the event loop: a click
        // being delivered to it may still be on the stack.
        widget->removeEventFilter(this);
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    widgets_.erase(found);
}

void DayColumn::setRows(std::vector<Row> rows, const Keeps& keeps) {
    // The row at the top of the screen, to find it again among the new rows.
    std::optional<std::pair<std::string, int>> anchor;
    const int scrolled = area_.verticalScrollBar()->value();
    for (std::size_t i = 0; i < rows_.size() && i < placed_.size(); ++i) {
        if (placed_[i].y + placed_[i].height + kSpacing > scrolled) {
            anchor.emplace(rows_[i].key, scrolled - placed_[i].y);
            break;
        }
    }
    std::map<std::string, const Row*> wanted;
    for (const auto& row : rows) wanted[row.key] = &row;
    std::vector<std::string> stale;
    for (const auto& [key, widget] : widgets_) {
        const auto found = wanted.find(key);
        if (!widget || found == wanted.end() || !keeps(widget, *found->second)) stale.push_back(key);
    }
    for (const auto& key : stale) letGo(key);
    rows_ = std::move(rows);
    placed_.assign(rows_.size(), {});
    int y = kMarginTop;
    std::optional<int> anchorY;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        placed_[i] = {y, guess(rows_[i])};
        if (anchor && rows_[i].key == anchor->first) anchorY = y + anchor->second;
        y += placed_[i].height + kSpacing;
    }
    resize(area_.viewport()->width(), y - kSpacing + kMarginBottom);
    // The scroll area follows the bar's signal; this column's own pass runs just below.
    placing_ = true;
    area_.verticalScrollBar()->setValue(anchorY.value_or(scrolled));
    placing_ = false;
    relayout();
}

void DayColumn::relayoutSoon() {
    if (relayoutQueued_) return;
    relayoutQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { relayout(); }, Qt::QueuedConnection);
}

bool DayColumn::place(int width, int top, int bottom) {
    bool changed = false;
    int y = kMarginTop;
    const int inner = std::max(1, width - 2 * kMarginX);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        QWidget* widget = built(row.key);
        int height = widget ? placed_[i].height : guess(row);
        if (!widget && y + height >= top && y <= bottom) {
            widget = build_(row, this);
            widgets_[row.key] = widget;
            widget->installEventFilter(this);
            widget->show();
        }
        if (widget) {
            height = measure(*widget, inner);
            heights_[row.key] = height;
            (row.heading ? typicalHeading_ : typicalSection_) = height;
            widget->setGeometry(kMarginX, y, inner, height);
        }
        if (placed_[i].y != y || placed_[i].height != height) changed = true;
        placed_[i] = {y, height};
        y += height + kSpacing;
    }
    const int total = rows_.empty() ? kMarginTop + kMarginBottom : y - kSpacing + kMarginBottom;
    if (size() != QSize(width, total)) resize(width, total);
    return changed;
}

void DayColumn::relayout() {
    if (placing_) {
        // The viewport changed under a pass (a scroll bar came or went): once more after it.
        relayoutSoon();
        return;
    }
    placing_ = true;
    relayoutQueued_ = false;
    QScrollBar& bar = *area_.verticalScrollBar();
    const int width = area_.viewport()->width();
    int screen = area_.viewport()->height();
    if (!area_.isVisible() || screen < 50) screen = std::max(screen, kFallbackScreen);
    // The row at the top of the screen stays where it is while heights above it change.
    std::optional<std::pair<std::size_t, int>> anchor;
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i].y + placed_[i].height + kSpacing > bar.value()) {
            anchor.emplace(i, bar.value() - placed_[i].y);
            break;
        }
    }
    // A quarter screen either side is built ahead of the scroll; never more than a screen and a half.
    const int ahead = screen / 4;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const int scrolled = anchor ? placed_[anchor->first].y + anchor->second : bar.value();
        const bool changed = place(width, scrolled - ahead, scrolled + screen + ahead);
        if (anchor) bar.setValue(placed_[anchor->first].y + anchor->second);
        if (!changed) break;
    }
    // Far rows go, unless a menu or dialog may belong to one, or one holds the keyboard.
    if (!hold_ || !hold_()) {
        const int keepTop = bar.value() - screen;
        const int keepBottom = bar.value() + 2 * screen;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            QWidget* widget = built(rows_[i].key);
            if (!widget || (placed_[i].y + placed_[i].height >= keepTop && placed_[i].y <= keepBottom)) continue;
            if (!holdsFocus(*widget)) letGo(rows_[i].key);
        }
    }
    placing_ = false;
}

bool DayColumn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_.viewport() && event->type() == QEvent::Resize) {
        relayout();
    } else if (event->type() == QEvent::LayoutRequest && watched != area_.viewport()) {
        // A row changed what it shows (expanded, details): its height may have changed.
        relayoutSoon();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace mevo
