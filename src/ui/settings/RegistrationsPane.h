#pragma once

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <memory>

#include "ui/common/BackgroundTask.h"

class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;

namespace mevo {

class Badge;
class DatabaseService;
class RegistrationsModel;
struct PaneContext;

// The guests' contact details the kiosks collected, newest first (200 at most), with whether
// each reached the gallery service. Loaded when shown and every 10 s while shown; the search
// and the "Pending only" switch act on the loaded rows. Reads only.
class RegistrationsPane : public QWidget {
    Q_OBJECT

public:
    static constexpr std::int64_t kContactLimit = 200;
    static constexpr std::chrono::milliseconds kReloadInterval{10'000};

    explicit RegistrationsPane(const PaneContext& context, QWidget* parent = nullptr);
    // `database` is null when kiosk.db could not be opened: then nothing ever loads.
    RegistrationsPane(std::shared_ptr<DatabaseService> database, BackgroundTask& tasks, QWidget* parent = nullptr);
    ~RegistrationsPane() override;

    const RegistrationsModel& model() const { return *model_; }
    bool isLoading() const { return loading_; }
    // Tests wait less than the staff's 10 s.
    void setReloadInterval(std::chrono::milliseconds interval);

    // One load of the newest contacts; nothing without a database.
    void loadContacts();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildSearchBar();
    QTableView* buildTable();
    void applyFilter();
    void showRows();

    std::shared_ptr<DatabaseService> database_;
    BackgroundTask& tasks_;
    TaskGeneration generation_;
    bool loading_ = false;

    RegistrationsModel* model_ = nullptr;
    QTimer* reloadTimer_ = nullptr;
    Badge* pendingBadge_ = nullptr;
    QCheckBox* pendingOnly_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QTableView* table_ = nullptr;
    QWidget* databaseUnavailable_ = nullptr;
    QWidget* noRegistrations_ = nullptr;
    QWidget* noMatches_ = nullptr;
};

}  // namespace mevo
