#pragma once

#include <QDialog>
#include <optional>

#include "models/DiagnosticsReport.h"
#include "ui/maintenance/DiagnosticsRuns.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace mevo {

class BackgroundTask;
class DesktopActions;
class DialogPresenter;
class GrantIndicator;
struct FolderGrantChoice;
struct FolderGrantStarts;
struct PaneContext;

// The service diagnostics sheet: what this machine lets the program see right now (the
// network, the two sibling applications, the folders their status is read from), copied as
// a report for support, and the share and logs folders granted. Probes once when first
// shown and again on request; a window-modal dialog, one per presentation.
class DiagnosticsView : public QDialog {
    Q_OBJECT

public:
    explicit DiagnosticsView(const PaneContext& context, QWidget* parent = nullptr);
    // `options` is called on the main loop at each run (tests point the probes at their own
    // machine).
    DiagnosticsView(const PaneContext& context, DiagnosticsRuns::OptionsSource options, QWidget* parent = nullptr);
    ~DiagnosticsView() override;

    const std::optional<diagnostics::Report>& report() const { return report_; }
    bool isRunning() const { return runs_->isRunning(); }

    // Starts a run; the report on screen stays until it ends.
    void runDiagnostics();
    void copyReport();
    void grantFolderAccess();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    void askForFolders(const FolderGrantStarts& starts);
    void saveGrants(const FolderGrantChoice& choice);
    void grantEnded();
    void showReport(diagnostics::Report report);
    void showBody();
    void showState();

    std::shared_ptr<BookmarkService> bookmarks_;
    MainLoop* loop_;
    AppPaths paths_;
    BackgroundTask& tasks_;
    DesktopActions* desktop_;
    DialogPresenter* dialogs_;
    DiagnosticsRuns* runs_ = nullptr;

    std::optional<diagnostics::Report> report_;
    bool copied_ = false;
    bool hasShareGrant_ = false;
    bool hasLogsGrant_ = false;
    bool firstRunStarted_ = false;
    bool granting_ = false;

    QPushButton* runButton_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QScrollArea* body_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    GrantIndicator* shareIndicator_ = nullptr;
    GrantIndicator* logsIndicator_ = nullptr;
};

}  // namespace mevo
