/*
 * Runs two database jobs through the context's task runner, a CSV export and the deletion of all
 * data, and reports each in its own line. Both follow one path: check what is needed, set a busy
 * flag, call updateBusy, run the work, then clear the flag, call updateBusy again and show the
 * outcome. Deleting has a step before that: askToDelete opens a dialog whose acceptance leads to
 * confirmDelete.
 */
#include "ui/maintenance/DataManagementSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/Log.h"
#include "services/database/DatabaseService.h"
#include "state/AppSettings.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/maintenance/AdvancedRow.h"
#include "ui/maintenance/DeleteDataDialog.h"

namespace mevo {

namespace {

// A range of 0 to 0 makes the bar indeterminate: it shows activity without a percentage.
QProgressBar* spinner(const char* name, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(28, 8);
    bar->setAccessibleName(QObject::tr("In progress"));
    bar->hide();
    return bar;
}

QString noDatabase() { return QStringLiteral("Error: No database"); }

}  // namespace

DataManagementSection::DataManagementSection(PaneContext context, std::function<void()> deleted, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), deleted_(std::move(deleted)) {
    setObjectName("dataManagementSection");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* exportRow =
        new AdvancedRow(tr("Export Jobs to CSV"), tr("Export all print jobs and orders from the database"), this);
    exportRow->setObjectName("exportJobsRow");
    exportSpinner_ = spinner("exportSpinner", exportRow);
    exportButton_ = new QPushButton(tr("Export CSV"), exportRow);
    exportButton_->setObjectName("exportJobsButton");
    exportButton_->setAutoDefault(false);
    exportRow->controls()->addWidget(exportSpinner_, 0, Qt::AlignVCenter);
    exportRow->controls()->addWidget(exportButton_);
    column->addWidget(exportRow);
    exportResult_ = resultLine("exportResult", this);
    column->addWidget(exportResult_);

    column->addWidget(horizontalDivider(this));

    auto* deleteRow = new AdvancedRow(
        tr("Delete All Data"), tr("Permanently remove all jobs, orders, events, and sessions from the database"), this);
    deleteRow->setObjectName("deleteDataRow");
    setTone(*deleteRow->titleLabel(), TextTone::red);
    deleteButton_ = new QPushButton(tr("Delete Data"), deleteRow);
    deleteButton_->setObjectName("deleteDataButton");
    deleteButton_->setAutoDefault(false);
    tintDestructive(deleteButton_);
    deleteRow->controls()->addWidget(deleteButton_);
    column->addWidget(deleteRow);

    deletingLine_ = new QWidget(this);
    deletingLine_->setObjectName("deletingIndicator");
    auto* busyRow = new QHBoxLayout(deletingLine_);
    busyRow->setContentsMargins(0, 0, 0, 0);
    auto* busy = spinner("deleteSpinner", deletingLine_);
    // spinner() hides its bar explicitly, and such a child stays hidden even when its parent is
    // shown. Once it is unhidden here, the visibility of `deletingLine_` alone decides.
    busy->show();
    busyRow->addWidget(busy, 0, Qt::AlignVCenter);
    busyRow->addWidget(secondaryText("deletingText", tr("Deleting\u2026"), deletingLine_));
    busyRow->addStretch(1);
    deletingLine_->hide();
    column->addWidget(deletingLine_);
    deleteResult_ = resultLine("deleteResult", this);
    column->addWidget(deleteResult_);

    connect(exportButton_, &QPushButton::clicked, this, &DataManagementSection::exportJobs);
    connect(deleteButton_, &QPushButton::clicked, this, &DataManagementSection::askToDelete);
}

DeleteDataDialog* DataManagementSection::deleteDialog() const { return dialog_.data(); }

// Derives the buttons and progress widgets from the two flags, so each change of a flag must be
// followed by this call. A running delete disables both buttons, a running export only its own.
void DataManagementSection::updateBusy() {
    exportButton_->setText(exporting_ ? tr("Exporting...") : tr("Export CSV"));
    exportSpinner_->setVisible(exporting_);
    exportButton_->setEnabled(!exporting_ && !deleting_);
    deleteButton_->setEnabled(!deleting_);
    deletingLine_->setVisible(deleting_);
}

// Does nothing while an export is running or without a task runner; a missing database or folder
// is reported in the result line.
void DataManagementSection::exportJobs() {
    if (exporting_ || !context_.tasks) return;
    const auto database = context_.services.database;
    if (!database) {
        showResult(exportResult_, noDatabase(), true);
        return;
    }
    // Without settings the path stays empty, so the check below covers that case along with a
    // directory that could not be located.
    const auto folder = context_.services.settings
                            ? context_.services.settings->paths().supportDirectory()
                            : std::filesystem::path();
    if (folder.empty()) {
        showResult(exportResult_, tr("Could not locate Application Support directory"), true);
        return;
    }
    exporting_ = true;
    updateBusy();
    // The work captures its inputs by value and not `this`, so it never touches the widget from
    // another thread. A limit changed during a run counts from the next export. The file goes into
    // the "Exports" folder below the support directory.
    context_.tasks->run(
        this,
        [database, folder = folder / "Exports", limit = exportLimit_] {
            // Any failure must still end the export, so it comes back as an outcome.
            try {
                return jobs_csv::exportTo(*database, folder, limit);
            } catch (const std::exception& error) {
                jobs_csv::Outcome failed;
                failed.error = error.what();
                return failed;
            }
        },
        [this](const jobs_csv::Outcome& outcome) {
            // Cleared before the outcome is looked at, so the button comes back after a failure
            // too.
            exporting_ = false;
            updateBusy();
            if (outcome.error) {
                showResult(exportResult_, QStringLiteral("Error: ") + QString::fromStdString(*outcome.error), true);
                return;
            }
            const QString count = QString::number(outcome.written);
            // With 200 jobs written, the line reads "Exported 200 jobs", plus the note about older
            // jobs if the outcome is capped.
            showResult(exportResult_,
                       outcome.capped ? tr("Exported %1 jobs (the newest; older jobs are not in the file)").arg(count)
                                      : tr("Exported %1 jobs").arg(count),
                       false);
            // The callback given to reveal is empty, so whatever it reports leaves the success
            // line as it is.
            if (context_.desktop) {
                context_.desktop->reveal(QString::fromStdString(outcome.file.string()), this, [](const QString&) {});
            }
        });
}

// The dialog deletes itself on closing, which resets the QPointer, so the next request builds a
// new one. open() returns at once; the answer arrives through the accepted signal.
void DataManagementSection::askToDelete() {
    if (dialog_ || deleting_) return;
    dialog_ = new DeleteDataDialog(this);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QDialog::accepted, this, &DataManagementSection::confirmDelete);
    dialog_->open();
}

// Can also be called directly, with no dialog up. The flag is checked again here because
// askToDelete's check came before the dialog was answered.
void DataManagementSection::confirmDelete() {
    if (dialog_) dialog_->close();
    const auto database = context_.services.database;
    if (!database) {
        showResult(deleteResult_, noDatabase(), true);
        return;
    }
    if (deleting_ || !context_.tasks) return;
    deleting_ = true;
    updateBusy();
    context_.tasks->run(
        this,
        [database] {
            // An exception becomes the same `false` as a refused delete. Its message goes to the
            // log, which is where the failure text sends the user.
            try {
                return database->deleteAllData();
            } catch (const std::exception& error) {
                logError("DATABASE deleteAllData", error.what());
                return false;
            }
        },
        [this](bool deleted) {
            deleting_ = false;
            updateBusy();
            showResult(deleteResult_,
                       deleted ? tr("All data deleted successfully") : tr("Error: Delete failed \u2014 check logs"),
                       !deleted);
            // Runs after a failed delete as well; only the early returns above skip it. The test
            // matters because calling an empty std::function throws.
            if (deleted_) deleted_();
        });
}

}  // namespace mevo
