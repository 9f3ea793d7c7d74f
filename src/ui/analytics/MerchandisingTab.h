#pragma once

#include <QWidget>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "ui/analytics/AnalyticsSources.h"
#include "ui/common/BackgroundTask.h"

class QDateEdit;

namespace mevo {

class FigureTable;

// How often each in-cart offer was shown and taken on a chosen day. Loads when shown and when
// the day changes; the latest day's answer stays.
class MerchandisingTab : public QWidget {
    Q_OBJECT

public:
    explicit MerchandisingTab(AnalyticsSources sources, QWidget* parent = nullptr);

    void load();
    const std::vector<MerchStat>& merchStats() const { return merchStats_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void draw();

    AnalyticsSources sources_;
    TaskGeneration loads_;
    std::vector<MerchStat> merchStats_;
    QDateEdit* date_ = nullptr;
    FigureTable* table_ = nullptr;
};

}  // namespace mevo
