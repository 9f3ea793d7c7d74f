/*
 * Lays out kiosk cards by hand inside a scroll area and creates them on demand through the build
 * callback. setOrder fixes which kiosks are listed and deletes the cards of the others; place then
 * walks the rows from top to bottom, building, measuring and positioning. Scrolling, resizing and
 * layout requests from cards lead back to place, and the placing flag stops it from entering
 * itself. The height the grid gives itself sets the scroll range, with unbuilt rows counted at an
 * estimate.
 */
#include "ui/operations/KioskCardGrid.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <set>

#include "ui/operations/KioskCard.h"

namespace mevo {

namespace {

// Prefers the height for the actual width, since wrapped text grows as a card narrows, and never
// goes below the card's minimum hint.
int cardHeight(const QWidget& card, int width) {
    const int wanted = card.hasHeightForWidth() ? card.heightForWidth(width) : card.sizeHint().height();
    return std::max(wanted, card.minimumSizeHint().height());
}

}  // namespace

KioskCardGrid::KioskCardGrid(QScrollArea& area, Build build, QWidget* parent)
    : QWidget(parent), area_(area), build_(std::move(build)) {
    setObjectName("kioskGrid");
    connect(area_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
}

std::vector<std::string> KioskCardGrid::setOrder(std::vector<std::string> ids) {
    order_ = std::move(ids);
    const std::set<std::string> listed(order_.begin(), order_.end());
    std::vector<std::string> dropped;
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (listed.count(it->first)) {
            ++it;
            continue;
        }
        dropped.push_back(it->first);
        // The card is deleted at once, so setOrder must not be called from within a signal of a
        // card it drops, and pointers taken from cards() earlier may no longer be valid.
        delete it->second;
        it = cards_.erase(it);
    }
    place();
    return dropped;
}

void KioskCardGrid::place() {
    // Showing cards and changing the grid's height can bring resize or scroll notices back here
    // before the pass is over.
    if (placing_) return;
    placing_ = true;
    const int count = static_cast<int>(order_.size());
    const int inner = std::max(1, width() - 2 * kMargin);
    // With three kiosks, a width of 936 gives an inner width of 896, exactly 2 * 440 + 16, so two
    // columns of 440; at 935 it stays at one.
    columns_ = count >= 3 && inner >= 2 * kTwoColumnCardWidth + kSpacing ? 2 : 1;
    const int columnWidth = std::max(1, (inner - (columns_ - 1) * kSpacing) / columns_);

    // The visible part in this widget's coordinates, a screen either side.
    const QWidget* viewport = area_.viewport();
    const int shownTop = isVisible() ? mapFrom(viewport, QPoint(0, 0)).y() : 0;
    const int reach = std::max(viewport->height(), 1);
    const int nearTop = shownTop - reach;
    // With a viewport 600 high scrolled to 1000, rows between 400 and 2200 count as near.
    const int nearBottom = shownTop + 2 * reach;

    bool built = false;
    int y = kMargin;
    for (int first = 0; first < count; first += columns_) {
        const bool near = y + rowEstimate_ >= nearTop && y <= nearBottom;
        int rowHeight = 0;
        for (int index = first; index < std::min(first + columns_, count); ++index) {
            const auto& id = order_[static_cast<std::size_t>(index)];
            auto found = cards_.find(id);
            if (found == cards_.end()) {
                // Only building is skipped for a distant row; a card that already exists is still
                // measured and moved.
                if (!near) continue;
                found = cards_.emplace(id, build_(id, this)).first;
                built = true;
            }
            KioskCard* card = found->second;
            // Shown before it is measured: a layout leaves hidden children out of its height.
            if (card->isHidden()) card->show();
            const int height = cardHeight(*card, columnWidth);
            card->setGeometry(kMargin + (index - first) * (columnWidth + kSpacing), y, columnWidth, height);
            rowHeight = std::max(rowHeight, height);
        }
        if (rowHeight > 0) {
            rowEstimate_ = rowHeight;
        } else {
            // No card in this row is built, so it takes the last measured height to keep the rows
            // below and the scroll range plausible.
            rowHeight = rowEstimate_;
        }
        y += rowHeight + kSpacing;
    }
    // The last row's trailing gap is exchanged for the bottom margin: one row of 280 ends with y
    // at 316, which gives 320.
    const int total = count == 0 ? 0 : y - kSpacing + kMargin;
    if (minimumHeight() != total || maximumHeight() != total) setFixedHeight(total);
    placing_ = false;
    // Emitted after the flag is cleared, so a slot that changes the new cards can have them placed
    // again.
    if (built) Q_EMIT cardsBuilt();
}

bool KioskCardGrid::event(QEvent* event) {
    // A card whose content changed asks its parent for a new size; the grid has no layout to
    // answer, so it places the cards again.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

void KioskCardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

}  // namespace mevo
