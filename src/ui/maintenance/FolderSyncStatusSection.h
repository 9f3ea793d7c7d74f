#pragma once

#include <QLocale>
#include <QWidget>

#include "services/housekeeping/FolderSyncCoordinator.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace mevo {

class ToneLine;

// The folder sync pane's "Status": the coordinator's latest pass and "Sync now", or, with no
// coordinator, "Sync status is unavailable.". Shows what it is handed; it never asks.
class FolderSyncStatusSection : public QWidget {
    Q_OBJECT

public:
    FolderSyncStatusSection(bool available, QLocale locale, QWidget* parent = nullptr);

    void showStatus(const FolderSyncStatus& status);

    // "3:07:42 PM": the locale's short time with seconds, no date.
    static QString lastRunText(Clock::TimePoint time, const QLocale& locale);

Q_SIGNALS:
    void syncNowClicked();

private:
    QLocale locale_;
    QProgressBar* spinner_ = nullptr;
    ToneLine* state_ = nullptr;
    QPushButton* syncNow_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* reconnected_ = nullptr;
    ToneLine* error_ = nullptr;
};

}  // namespace mevo
