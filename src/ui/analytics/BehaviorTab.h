#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "ui/analytics/AnalyticsSources.h"
#include "ui/common/BackgroundTask.h"

class QGroupBox;
class QHBoxLayout;

namespace mevo {

class FlowLayout;

class FigureTable;

// Today's time per kiosk screen and cart behaviour. Loads each time it is shown, never on the
// pane's Refresh; the session figures of the cart card follow the pane's own load.
class BehaviorTab : public QWidget {
    Q_OBJECT

public:
    explicit BehaviorTab(AnalyticsSources sources, QWidget* parent = nullptr);

    // Today's figures again; nothing without a database.
    void load();
    void setSessions(const std::optional<SessionSummary>& sessions);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Behaviour {
        std::vector<ScreenTimeStat> screenTimes;
        CartBehaviorStat cart;
    };
    void drawCart();

    AnalyticsSources sources_;
    TaskGeneration loads_;
    std::vector<ScreenTimeStat> screenTimes_;
    std::optional<CartBehaviorStat> cartBehavior_;
    std::optional<SessionSummary> sessions_;
    FigureTable* screens_ = nullptr;
    QGroupBox* cartBox_ = nullptr;
    FlowLayout* cartTiles_ = nullptr;
};

}  // namespace mevo
