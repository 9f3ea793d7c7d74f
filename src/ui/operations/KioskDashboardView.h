#pragma once

#include <QScrollArea>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "models/AnalyticsTallies.h"
#include "state/AppState.h"
#include "ui/common/BackgroundTask.h"
#include "ui/operations/DashboardQueries.h"

class QGroupBox;
class QLabel;
class QTimer;

namespace mevo {

class AppSettings;
class AppStateModel;
class DatabaseService;
struct PaneContext;
class StatCard;
class StatusDisc;

// How the venue's day is going: the server state, today's figures, prints per kiosk, the
// sessions, the packages printed, the remote printing and the last requests. The state's
// parts follow the model at once; the database figures load when the pane shows and every
// 15 s while it stays shown.
class KioskDashboardView : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 15000;

    explicit KioskDashboardView(const PaneContext& context, QWidget* parent = nullptr);
    // `database` is null when kiosk.db could not be opened: then no load is ever started.
    KioskDashboardView(AppStateModel& model, std::shared_ptr<AppSettings> settings,
                       std::shared_ptr<DatabaseService> database, BackgroundTask& tasks, DashboardQueries queries = {},
                       QWidget* parent = nullptr);
    ~KioskDashboardView() override;

    bool isLoading() const { return loading_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildContent();
    void onStateChanged(AppState::Property property);
    // A load of today's figures, unless there is no database or one is still running.
    void reload();
    template <typename T>
    void readNext(std::function<T(DatabaseService&)> query, std::function<void(T)> store, std::function<void()> next);
    void loadFailed(const std::string& error);

    void drawServerState();
    void drawCards();
    void drawKiosks();
    void drawSessions();
    void drawPackages();
    void drawRemotePrints();
    void drawRequests();

    AppStateModel& model_;
    std::shared_ptr<AppSettings> settings_;
    std::shared_ptr<DatabaseService> database_;
    BackgroundTask& tasks_;
    DashboardQueries queries_;
    TaskGeneration generation_;
    QTimer* refreshTimer_ = nullptr;
    bool loading_ = false;

    std::optional<RevenueSummary> revenue_;
    std::optional<SessionSummary> sessions_;
    std::vector<ProductPrintCount> topProducts_;

    StatusDisc* serverDisc_ = nullptr;
    QLabel* serverState_ = nullptr;
    std::array<StatCard*, 6> cards_{};
    QLabel* readError_ = nullptr;
    QGroupBox* kiosks_ = nullptr;
    QGroupBox* sessionsBox_ = nullptr;
    QGroupBox* packages_ = nullptr;
    QGroupBox* remotePrints_ = nullptr;
    QGroupBox* requests_ = nullptr;
};

}  // namespace mevo
