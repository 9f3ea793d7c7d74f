/*
 * Shows, for a chosen day, how often each kind of offer was shown and accepted, with its rate and
 * revenue. load() turns the picker's date into a day key and has the task runner query the
 * database; the answer replaces merchStats_, and draw() rebuilds the table from it. Both triggers,
 * showing the tab and changing the date while it is visible, go through load(). draw() reads only
 * merchStats_, so it has to run after that is replaced.
 */
#include "ui/analytics/MerchandisingTab.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "models/PricingRecord.h"
#include "models/StatisticFigures.h"
#include "services/database/DatabaseService.h"
#include "ui/analytics/AnalyticsWidgets.h"
#include "ui/analytics/DatedTab.h"
#include "ui/analytics/FigureTable.h"

namespace mevo {

MerchandisingTab::MerchandisingTab(AnalyticsSources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    setObjectName("MerchandisingTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* dateRow = new QHBoxLayout();
    // Starts on the clock's current local day. sources_ is used since the parameter was moved
    // from, and its clock must be set.
    date_ = dayPicker(localDate(sources_.clock->now()), "merchDateEdit", *dateRow, this);
    dateRow->addStretch(1);
    column->addLayout(dateRow);

    auto* box = cardBox(tr("Upsell performance"), "upsellBox", this);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The box is passed as parent because FigureTable takes its accessible name from the box's
    // title. Rows are fitted, so the table grows with the offers instead of scrolling inside the
    // card.
    table_ = new FigureTable({{tr("Surface"), 0},
                              {tr("Shown"), 80, right},
                              {tr("Accepted"), 90, right},
                              {tr("Rate"), 80, right},
                              {tr("Revenue"), 100, right}},
                             tr("No merchandising activity recorded for this date. (Requires kiosks on the current "
                                "build.)"),
                             true, box);
    table_->setObjectName("merchTable");
    auto* inside = new QVBoxLayout(box);
    inside->setContentsMargins(8, 8, 8, 8);
    inside->addWidget(table_);
    column->addWidget(box);

    auto* advice = new QLabel(tr("A healthy nudge converts 15\u201330%. Below that, try a cheaper nudge package or "
                                 "different copy; above 40% you may be leaving money on the table with too low a "
                                 "price."),
                              this);
    advice->setObjectName("merchAdvice");
    advice->setWordWrap(true);
    QFont caption = advice->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    advice->setFont(caption);
    setFigureTone(*advice, TextTone::secondary);
    column->addWidget(advice);
    // Takes up the spare height, keeping the card and the advice at the top.
    column->addStretch(1);

    connect(date_, &QDateEdit::dateChanged, this, [this] {
        // While hidden nothing is queried; the next showEvent() loads the date picked in the
        // meantime.
        if (isVisible()) load();
    });
}

void MerchandisingTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Skips shows sent by the window system, so only the application showing the tab queries
    // again.
    if (!event->spontaneous()) load();
}

void MerchandisingTab::load() {
    if (!sources_.database) return;
    // The day is worked out while the lambda is built, before the work is handed over, so the
    // query never touches the picker.
    sources_.tasks->runLatest(
        this, loads_, [database = sources_.database, day = dayKeyOf(date_->date())] { return database->merchStats(day); },
        [this](std::vector<MerchStat> stats) {
            merchStats_ = std::move(stats);
            draw();
        });
}

void MerchandisingTab::draw() {
    // Accepted counts or revenue without anything shown still read as no activity.
    const bool anyShown =
        std::any_of(merchStats_.begin(), merchStats_.end(), [](const MerchStat& stat) { return stat.shown != 0; });
    // Only the table is emptied; merchStats() still returns the loaded records.
    if (!anyShown) {
        table_->showEmptyText();
        return;
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<FigureRow> rows;
    for (const auto& stat : merchStats_) {
        // Cells must follow the order of the columns given in the constructor. Once one offer has
        // been shown, the others are listed too, including those with nothing shown. Only the rate
        // changes colour, turning green when the acceptance counts as healthy.
        rows.push_back({
            {QString::fromStdString(stat.kind)},
            {QString::number(stat.shown), TextTone::primary, false, right},
            {QString::number(stat.accepted), TextTone::primary, false, right},
            {QString::fromStdString(statistics::roundedPercent(statistics::acceptancePercent(stat))),
             statistics::acceptanceIsHealthy(stat) ? TextTone::green : TextTone::primary, false, right},
            {QString::fromStdString(pricing::moneyText(stat.revenue)), TextTone::primary, false, right},
        });
    }
    table_->setRows(std::move(rows));
}

}  // namespace mevo
