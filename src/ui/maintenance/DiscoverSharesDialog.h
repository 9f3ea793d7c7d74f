#pragma once

#include <QDialog>
#include <vector>

#include "services/housekeeping/NetworkShareService.h"

class QLabel;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;

namespace mevo {

// The folder sync pane's sheet of computers sharing files nearby: "Searching…" while a
// browse runs, then one button per share, or the "Nothing found" text. Shows what the pane
// hands it; picking and closing are the pane's.
class DiscoverSharesDialog : public QDialog {
    Q_OBJECT

public:
    explicit DiscoverSharesDialog(QWidget* parent = nullptr);

    void showSearching();
    void showShares(const std::vector<NetworkShareService::DiscoveredShare>& shares);

Q_SIGNALS:
    void sharePicked(const NetworkShareService::DiscoveredShare& share);

private:
    QStackedWidget* body_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<NetworkShareService::DiscoveredShare> shares_;
};

}  // namespace mevo
