#pragma once

#include <QDate>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "models/RemoteOrderGroup.h"
#include "models/RemotePrintJobSummary.h"
#include "server/ServiceSet.h"
#include "state/AppState.h"
#include "ui/common/BackgroundTask.h"

class QDateEdit;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace mevo {

class AppSettings;
class AppStateModel;
class BusyButton;
class DatabaseService;
class RemotePrintService;
class RemoteOrdersModel;
class RemotePrintOrderDetailView;
class RemotePrintStatusHeader;
struct PaneContext;

// The web orders the remote print service turned into print jobs, one row per order: the
// most recent ones, one day's, or those a search finds by order, code or customer. Above
// them what the service is doing, and a button that polls the pickup service now.
class RemotePrintsView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::int64_t kSearchLimit = 400;
    static constexpr std::int64_t kRecentLimit = 400;
    static constexpr std::int64_t kDayLimit = 1000;

    explicit RemotePrintsView(const PaneContext& context, QWidget* parent = nullptr);
    ~RemotePrintsView() override;

    const RemoteOrdersModel& orders() const { return *orders_; }
    bool isLoading() const { return loading_; }
    bool isPolling() const { return isPolling_; }
    // Searching: the search text trimmed is not empty; the date filter is then ignored.
    bool isSearching() const;
    const std::optional<RemoteOrderGroup>& detailGroup() const { return detailGroup_; }
    // The order detail sheet while it is open.
    RemotePrintOrderDetailView* detailSheet() const;

    // Loads the orders for the search, the date filter and the day as they are now; a result
    // that arrives after a newer load was started is dropped.
    void reload();
    void pollNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeaderRow();
    void onStateChanged(AppState::Property property);
    void updateControls();
    void showContent();
    void openOrder(const QModelIndex& index);
    void showOrderDetail(const RemoteOrderGroup& group);
    bool remotePrintEnabled() const;

    AppStateModel* model_;
    ServiceSet services_;
    BackgroundTask& tasks_;
    TaskGeneration generation_;
    bool loading_ = false;
    bool isPolling_ = false;
    std::int64_t lastProcessed_ = 0;
    std::optional<RemotePrintJobSummary> lastJob_;
    std::optional<RemoteOrderGroup> detailGroup_;
    QPointer<RemotePrintOrderDetailView> detailSheet_;

    RemoteOrdersModel* orders_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    BusyButton* pollNowButton_ = nullptr;
    QToolButton* byDateToggle_ = nullptr;
    QDateEdit* orderDateEdit_ = nullptr;
    RemotePrintStatusHeader* header_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* disabledView_ = nullptr;
    QTableView* table_ = nullptr;
    QWidget* emptyView_ = nullptr;
    QString emptyDescription_;
};

}  // namespace mevo
