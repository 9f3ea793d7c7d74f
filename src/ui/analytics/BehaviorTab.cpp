/*
 * Shows today's time per screen in a table and today's cart behaviour as tiles. Both figures come
 * from the tab's own background load, started when the tab is shown, while the session summary is
 * pushed in from outside through setSessions. Either can arrive first, so both are stored and
 * drawCart rebuilds the tiles from whatever is present.
 */
#include "ui/analytics/BehaviorTab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "models/AnalyticsTiles.h"
#include "services/database/DatabaseService.h"
#include "services/database/DayKey.h"
#include "ui/analytics/AnalyticsWidgets.h"
#include "ui/analytics/FigureTable.h"
#include "ui/analytics/StatTile.h"
#include "ui/common/FlowLayout.h"

namespace mevo {

BehaviorTab::BehaviorTab(AnalyticsSources sources, QWidget* parent) : QWidget(parent), sources_(std::move(sources)) {
    setObjectName("BehaviorTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto* screensBox = cardBox(tr("Time Per Screen (Today)"), "screenTimeBox", this);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    screens_ = new FigureTable({{tr("Screen"), 0}, {tr("Visits"), 60, right}, {tr("Avg Time"), 80, right}},
                               tr("No screen-time data \u2014 requires kiosks running the current build."), true,
                               screensBox);
    screens_->setObjectName("screenTimeTable");
    (new QVBoxLayout(screensBox))->addWidget(screens_);
    column->addWidget(screensBox);

    cartBox_ = cardBox(tr("Cart Behavior (Today)"), "cartBehaviorBox", this);
    cartTiles_ = new FlowLayout(cartBox_, 40, 12);
    cartTiles_->setContentsMargins(12, 4, 12, 12);
    cartBox_->hide();
    column->addWidget(cartBox_);
    column->addStretch(1);
}

void BehaviorTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, such as restoring a minimised window, and
    // needs no new query.
    if (!event->spontaneous()) load();
}

void BehaviorTab::load() {
    if (!sources_.database) return;
    const std::string today = todayKey(*sources_.clock);
    // Passing loads_ lets a newer load take the place of one still running, as when the tab is
    // left and shown again quickly.
    sources_.tasks->runLatest(
        this, loads_,
        [database = sources_.database, today] {
            // Both queries run in one task, so the table and the tiles are updated from the same
            // load.
            return Behaviour{database->screenTimes(today), database->cartBehavior(today)};
        },
        [this](Behaviour behaviour) {
            // Screen times first, then the cart statistic, always in that order.
            screenTimes_ = std::move(behaviour.screenTimes);
            std::vector<FigureRow> rows;
            const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
            for (const auto& screen : screenTimes_) {
                rows.push_back({{QString::fromStdString(screen.screen)},
                                {QString::number(screen.visits), TextTone::primary, false, right},
                                {QString::fromStdString(statistics::screenTimeText(screen.avgMs)), TextTone::primary,
                                 false, right}});
            }
            screens_->setRows(std::move(rows));
            cartBehavior_ = behaviour.cart;
            drawCart();
        });
}

void BehaviorTab::setSessions(const std::optional<SessionSummary>& sessions) {
    sessions_ = sessions;
    drawCart();
}

void BehaviorTab::drawCart() {
    // Old tiles go first, since the loop below adds the full set again.
    clearLayout(*cartTiles_);
    // Sessions alone draw nothing: the box stays hidden until the first cart figures arrive.
    // Missing sessions do not stop the drawing, and are passed on as an empty optional.
    if (!cartBehavior_) return;
    for (const auto& tile : statistics::cartTiles(*cartBehavior_, sessions_)) cartTiles_->addWidget(statRow(tile, cartBox_));
    cartBox_->show();
}

}  // namespace mevo
