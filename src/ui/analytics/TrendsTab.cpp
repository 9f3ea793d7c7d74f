/*
 * Lays out two boxed tables, prints above revenue, and turns the day records handed in into their
 * rows. The constructor fixes the columns; each setter then builds a full set of rows and passes
 * it to its table. The cells of a row follow the column order by position, so a change to either
 * must be made to both.
 */
#include "ui/analytics/TrendsTab.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "models/PricingRecord.h"
#include "ui/analytics/AnalyticsWidgets.h"
#include "ui/analytics/FigureTable.h"

namespace mevo {
namespace {

// Puts the box into `column` and hands back only the table, which is what the setters need later.
// The table's object name is derived from the box's: "dailyPrints" gives "dailyPrintsTable".
FigureTable* boxedTable(const QString& title, const char* objectName, std::vector<FigureTable::Column> columns,
                        QVBoxLayout& column, QWidget* parent) {
    auto* box = cardBox(title, objectName, parent);
    auto* inside = new QVBoxLayout(box);
    auto* table = new FigureTable(std::move(columns), QObject::tr("No data"), true, box);
    table->setObjectName(QString::fromLatin1(objectName) + "Table");
    inside->addWidget(table);
    column.addWidget(box);
    return table;
}

FigureCell dateCell(const std::string& date) {
    return {QString::fromStdString(date), TextTone::primary, false, Qt::AlignLeft | Qt::AlignVCenter, true};
}

FigureCell centred(const QString& text, TextTone tone = TextTone::primary, bool bold = false) {
    return {text, tone, bold, Qt::AlignCenter};
}

}  // namespace

TrendsTab::TrendsTab(QWidget* parent) : QWidget(parent) {
    setObjectName("TrendsTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    prints_ = boxedTable(tr("Daily Prints (Last 7 Days)"), "dailyPrints",
                         {{tr("Date"), 100}, {tr("Local"), 60, Qt::AlignCenter}, {tr("Remote"), 60, Qt::AlignCenter},
                          {tr("Total"), 60, Qt::AlignCenter}},
                         *column, this);
    revenue_ = boxedTable(tr("Daily Revenue (Last 7 Days)"), "dailyRevenue",
                          {{tr("Date"), 100}, {tr("Orders"), 60, Qt::AlignCenter}, {tr("Revenue"), 80, Qt::AlignCenter}},
                          *column, this);
    // The stretch takes up the spare height below the boxes.
    column->addStretch(1);
}

void TrendsTab::setDailyPrints(const std::vector<DayPrintCount>& days) {
    std::vector<FigureRow> rows;
    for (const auto& day : days) {
        // The total is worked out here, not read from the record: 5 local and 2 remote prints give
        // the cells 5, 2 and a bold 7.
        rows.push_back({dateCell(day.date), centred(QString::number(day.local)), centred(QString::number(day.remote)),
                        centred(QString::number(day.local + day.remote), TextTone::primary, true)});
    }
    prints_->setRows(std::move(rows));
}

// As with the prints, rows keep the order of `days`, and an empty vector hands the table no rows.
void TrendsTab::setDailyRevenue(const std::vector<DayRevenue>& days) {
    std::vector<FigureRow> rows;
    for (const auto& day : days) {
        rows.push_back({dateCell(day.date), centred(QString::number(day.orders)),
                        centred(QString::fromStdString(pricing::moneyText(day.revenue)), TextTone::green, true)});
    }
    revenue_->setRows(std::move(rows));
}

}  // namespace mevo
