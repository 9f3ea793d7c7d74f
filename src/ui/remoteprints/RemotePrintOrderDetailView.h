#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "models/RemoteOrderActionResult.h"
#include "models/RemoteOrderGroup.h"
#include "server/ServiceSet.h"

class QVBoxLayout;

namespace mevo {

class BackgroundTask;
class BusyButton;

// One web order: who ordered what and how it is delivered, each print with its picture, and
// the ways to print it again: one print or all from the images on disk, the pickup service
// sending it again, or a one-page order sheet. A window-modal sheet; closing it does not stop
// an action, whose result is then dropped (an accepted re-queue still reports the change).
class RemotePrintOrderDetailView : public QDialog {
    Q_OBJECT

public:
    // `onChanged` is called after a re-queue the server accepted, also once the sheet is gone.
    RemotePrintOrderDetailView(RemoteOrderGroup group, const ServiceSet& services, BackgroundTask& tasks,
                               std::function<void()> onChanged, QWidget* parent = nullptr);
    ~RemotePrintOrderDetailView() override;

    const RemoteOrderGroup& group() const { return group_; }
    // The keys of the actions running: a job id, "ALL", "REQUEUE" or "SHEET".
    const std::set<std::string>& busy() const { return busy_; }
    const std::optional<RemoteOrderActionResult>& result() const { return result_; }

    // Without job ids the whole order.
    void reprintItem(std::optional<std::vector<std::string>> jobIds, const std::string& key);
    void requeueOnServer();
    void printOrderSheet();

private:
    QWidget* buildSummary();
    QWidget* buildCustomerBlock();
    QWidget* buildShipToBlock();
    QWidget* buildItemRow(const JobRecord& row, QWidget* parent);
    QWidget* buildFooter();
    void begin(const std::string& key);
    void finish(const std::string& key, std::optional<RemoteOrderActionResult> result);
    void updateButtons();
    void showResult();

    RemoteOrderGroup group_;
    ServiceSet services_;
    BackgroundTask& tasks_;
    std::function<void()> onChanged_;
    bool orderSheetEnabled_ = false;
    bool showCustomerDetails_ = true;
    std::set<std::string> busy_;
    std::optional<RemoteOrderActionResult> result_;

    std::vector<BusyButton*> reprintButtons_;
    BusyButton* reprintAllButton_ = nullptr;
    BusyButton* requeueButton_ = nullptr;
    BusyButton* orderSheetButton_ = nullptr;
    QWidget* resultLine_ = nullptr;
};

}  // namespace mevo
