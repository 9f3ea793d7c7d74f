#pragma once

#include <QWidget>
#include <vector>

#include "models/AnalyticsTallies.h"

namespace mevo {

class FigureTable;

// The last week day by day: print jobs by source and orders with their revenue, one row per
// day that had any. Shows what the pane loaded; queries nothing itself.
class TrendsTab : public QWidget {
    Q_OBJECT

public:
    explicit TrendsTab(QWidget* parent = nullptr);
    void setDailyPrints(const std::vector<DayPrintCount>& days);
    void setDailyRevenue(const std::vector<DayRevenue>& days);

private:
    FigureTable* prints_ = nullptr;
    FigureTable* revenue_ = nullptr;
};

}  // namespace mevo
