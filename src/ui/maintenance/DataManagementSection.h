#pragma once

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <functional>

#include "services/database/JobsCsv.h"
#include "ui/pane/PaneContext.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace mevo {

class DeleteDataDialog;

// "Data Management": exports the recorded print jobs as CSV for accounting, and deletes all
// recorded data after a typed confirmation. Both run off the UI thread; each reports in its
// own line under the section.
class DataManagementSection : public QWidget {
    Q_OBJECT

public:
    // `deleted` runs after every delete that reached the database (the size is read again).
    DataManagementSection(PaneContext context, std::function<void()> deleted, QWidget* parent = nullptr);

    void exportJobs();
    // Presents the confirmation; confirming runs confirmDelete().
    void askToDelete();
    void confirmDelete();
    // The sheet while it is presented; null otherwise.
    DeleteDataDialog* deleteDialog() const;
    // How many jobs an export holds at most (tests lower it).
    void setExportLimit(std::size_t limit) { exportLimit_ = limit; }

private:
    void updateBusy();

    PaneContext context_;
    std::function<void()> deleted_;
    std::size_t exportLimit_ = jobs_csv::kDefaultLimit;
    bool exporting_ = false;
    bool deleting_ = false;
    QPointer<DeleteDataDialog> dialog_;
    QPushButton* exportButton_ = nullptr;
    QProgressBar* exportSpinner_ = nullptr;
    QLabel* exportResult_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QWidget* deletingLine_ = nullptr;
    QLabel* deleteResult_ = nullptr;
};

}  // namespace mevo
