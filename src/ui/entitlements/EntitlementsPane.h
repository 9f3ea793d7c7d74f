#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/cloud/EntitlementGrant.h"
#include "ui/common/BackgroundTask.h"

class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace mevo {

class AppSettings;
class AppStateModel;
class Badge;
class DialogPresenter;
class EntitlementService;
class PendingGrantsModel;
class SentGrantsModel;
class TillKeySection;
struct PaneContext;

// What one load reads from the service, off the UI thread (the secret store may block).
struct EntitlementsSnapshot {
    std::vector<EntitlementGrant> pending;
    std::vector<SentGrant> history;
    std::optional<std::string> account;
    std::string savedKey;
};

// The digital-package grants waiting for, refused by and sent to the gallery service, the
// queue's retry, and the till key sent with each sale. It keeps nothing of its own: it loads
// every 5 s while shown and after each action, and drops results older than the latest ask.
class EntitlementsPane : public QWidget {
    Q_OBJECT

public:
    explicit EntitlementsPane(const PaneContext& context, QWidget* parent = nullptr);

    void load();
    void retryPending();
    bool isRetrying() const { return retrying_; }

Q_SIGNALS:
    // After each load has been shown.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildSections(QVBoxLayout* column);
    void apply(EntitlementsSnapshot snapshot);
    void confirmRemoval(const EntitlementGrant& grant);
    void storeKey(const std::string& key, std::function<void(bool)> done);
    void showRetryButton();
    void retried();

    std::shared_ptr<EntitlementService> service_;
    std::shared_ptr<AppSettings> settings_;
    AppStateModel* model_;
    BackgroundTask* tasks_;
    DialogPresenter* dialogs_;
    TaskGeneration loads_;
    QTimer reload_;
    bool retrying_ = false;
    std::optional<std::string> account_;
    std::size_t pendingCount_ = 0;

    QPushButton* retryButton_ = nullptr;
    TillKeySection* tillKey_ = nullptr;
    QWidget* attention_ = nullptr;
    Badge* attentionBadge_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
    Badge* pendingBadge_ = nullptr;
    QWidget* nothingWaiting_ = nullptr;
    PendingGrantsModel* pendingModel_ = nullptr;
    QTableView* pendingTable_ = nullptr;
    Badge* sentBadge_ = nullptr;
    QLabel* nothingSent_ = nullptr;
    SentGrantsModel* sentModel_ = nullptr;
    QTableView* sentTable_ = nullptr;
};

}  // namespace mevo
