#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "models/AnalyticsTallies.h"
#include "ui/analytics/AnalyticsSources.h"
#include "ui/common/BackgroundTask.h"

class QGroupBox;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace mevo {

class BehaviorTab;
class CodeActivityTab;
class DatabaseService;
class EmailInsightCard;
class FunnelCard;
class SessionsCard;
class TrendsTab;
struct PaneContext;

// The "Analytics" pane: today's funnel, sessions and e-mail capture, code activity, the last
// week's trends, and the tabs that load their own day (merchandising, day report, behaviour).
// The pane's statistics load when it appears and on Refresh; the sessions of the last 31 days
// export as a CSV file.
class AnalyticsView : public QWidget {
    Q_OBJECT

public:
    enum Tab { funnelTab, codeActivityTab, trendsTab, merchandisingTab, dayReportTab, behaviorTab };
    static constexpr int kTrendDaysBefore = 7;
    static constexpr int kExportDaysBefore = 30;

    explicit AnalyticsView(const PaneContext& context, QWidget* parent = nullptr);
    explicit AnalyticsView(AnalyticsSources sources, QWidget* parent = nullptr);
    ~AnalyticsView() override;

    // Loads the pane's statistics again; nothing without a database.
    void refresh();
    // Asks where to save and writes the sessions of today and the 30 days before as CSV.
    void exportSessionsCSV();

    int selectedTab() const;
    void selectTab(int tab);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A query of loadAll: runs off the UI thread and hands back how to show its answer.
    using Apply = std::function<void(AnalyticsView&)>;
    using Step = std::function<Apply(DatabaseService&)>;

    void buildTitleBar();
    void loadAll(const std::string& weekAgo, const std::string& today);
    void runStep(std::shared_ptr<const std::vector<Step>> steps, std::size_t index);

    void setFunnel(const ConversionFunnel& funnel);
    void setSessions(const SessionSummary& sessions);
    void setTopCodes(std::vector<CodeSearchCount> codes);
    void setDailyData(std::vector<DayPrintCount> days);
    void setDailyRevenue(std::vector<DayRevenue> days);
    void setEmailInsight(const EmailInsight& insight);

    AnalyticsSources sources_;
    TaskGeneration loads_;

    std::optional<ConversionFunnel> funnel_;
    std::optional<SessionSummary> sessions_;
    std::vector<CodeSearchCount> topCodes_;
    std::vector<DayPrintCount> dailyData_;
    std::vector<DayRevenue> dailyRevenue_;
    std::optional<EmailInsight> emailInsight_;

    QToolButton* exportButton_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
    QTabBar* tabPicker_ = nullptr;
    QStackedWidget* tabs_ = nullptr;
    FunnelCard* funnelCard_ = nullptr;
    SessionsCard* sessionsCard_ = nullptr;
    QGroupBox* emailBox_ = nullptr;
    EmailInsightCard* emailCard_ = nullptr;
    CodeActivityTab* codeActivity_ = nullptr;
    TrendsTab* trends_ = nullptr;
    BehaviorTab* behavior_ = nullptr;
};

}  // namespace mevo
