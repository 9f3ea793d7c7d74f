#pragma once

#include <QWidget>
#include <optional>

#include "models/AnalyticsRecords.h"

class QLabel;
class QStackedWidget;

namespace mevo {

class FlowLayout;

// Today's kiosk sessions as a row of statistic tiles; "No session data" while there is no
// summary or it counts no session.
class SessionsCard : public QWidget {
    Q_OBJECT

public:
    explicit SessionsCard(QWidget* parent = nullptr);
    void setSessions(const std::optional<SessionSummary>& sessions);

private:
    QStackedWidget* pages_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* tilesPage_ = nullptr;
    FlowLayout* tiles_ = nullptr;
};

// Sessions with and without a contact left the same day, and what they bought.
class EmailInsightCard : public QWidget {
    Q_OBJECT

public:
    explicit EmailInsightCard(QWidget* parent = nullptr);
    void setInsight(const EmailInsight& insight);

private:
    QLabel* figures_[2][3] = {};
};

}  // namespace mevo
