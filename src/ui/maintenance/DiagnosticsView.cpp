/*
 * Presents the diagnostics sheet: it runs the probes when first shown, displays the report, copies
 * it as text and lets staff grant the two folders. DiagnosticsRuns does the probing and calls
 * showReport() with the result. Granting goes through a background lookup, two folder panels and a
 * background save, and every way out of it starts a new run. Two methods bring the screen up to
 * date: showBody() replaces the scrolled content, and showState() sets the buttons and the busy
 * bar.
 */
#include "ui/maintenance/DiagnosticsView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "services/housekeeping/DiagnosticsService.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/maintenance/DiagnosticsFolderGrants.h"
#include "ui/maintenance/DiagnosticsRows.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

// Captures the settings and the HTTP client themselves rather than the ServiceSet reference, which
// may not live as long as the returned function. The settings are read when that function is
// called, not here, and must not be null.
DiagnosticsRuns::OptionsSource settingsOptions(const ServiceSet& services) {
    return [settings = services.settings, client = services.httpClient] {
        return DiagnosticsOptions::fromSettings(*settings, client);
    };
}

QLabel* waitingText(QWidget* parent) {
    auto* label = new QLabel(QObject::tr("Running diagnostics\u2026"), parent);
    label->setObjectName("waitingText");
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setContentsMargins(0, 40, 0, 0);
    setTone(*label, TextTone::secondary);
    return label;
}

}  // namespace

DiagnosticsView::DiagnosticsView(const PaneContext& context, QWidget* parent)
    : DiagnosticsView(context, settingsOptions(context.services), parent) {}

// Settings, main loop and task runner are dereferenced without a check, so the context must supply
// them. Bookmarks, desktop and dialogs may be null and are tested before use.
DiagnosticsView::DiagnosticsView(const PaneContext& context, DiagnosticsRuns::OptionsSource options, QWidget* parent)
    : QDialog(parent),
      bookmarks_(context.services.bookmarks),
      loop_(context.services.mainLoop),
      paths_(context.services.settings->paths()),
      tasks_(*context.tasks),
      desktop_(context.desktop),
      dialogs_(context.dialogs) {
    setObjectName("DiagnosticsView");
    setWindowTitle(tr("Service Diagnostics"));
    setWindowModality(Qt::WindowModal);
    // Read once, as the sheet opens; only a grant made here turns them on afterwards.
    hasShareGrant_ = bookmarks_ && bookmarks_->hasShareFolderBookmark();
    hasLogsGrant_ = bookmarks_ && bookmarks_->hasZemaLogsBookmark();
    // Has to exist before showState() asks whether a run is under way. As a child of this dialog
    // it is destroyed along with it.
    runs_ = new DiagnosticsRuns(*loop_, bookmarks_, paths_, std::move(options),
                                [this](diagnostics::Report report) { showReport(std::move(report)); }, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(horizontalDivider(this));
    body_ = new QScrollArea(this);
    body_->setObjectName("body");
    body_->setWidgetResizable(true);
    body_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(body_, 1);
    layout->addWidget(horizontalDivider(this));
    // The footer's indicators take their first state from the grant flags, so those are read
    // before this call.
    layout->addWidget(buildFooter());
    resize(640, 620);
    showBody();
    // Writes to widgets made by both buildHeader() and buildFooter(), so it must follow them.
    showState();
}

DiagnosticsView::~DiagnosticsView() = default;

QWidget* DiagnosticsView::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 16, 20, 12);
    row->setSpacing(12);
    auto* symbol = new QLabel(header);
    symbol->setPixmap(symbolIcon("stethoscope").pixmap(32, 32));
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(tr("Service Diagnostics"), header);
    QFont bold = title->font();
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    bold.setBold(true);
    title->setFont(bold);
    titles->addWidget(title);
    auto* caption = new QLabel(tr("What Mevo can see on this machine right now"), header);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    caption->setFont(small);
    setTone(*caption, TextTone::secondary);
    titles->addWidget(caption);
    row->addLayout(titles);
    row->addStretch(1);

    busy_ = new QProgressBar(header);
    busy_->setObjectName("runningIndicator");
    // An empty range makes the bar show activity without a percentage, since a run reports no
    // progress.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(48, 8);
    row->addWidget(busy_);
    // Created without text: showState() supplies it, as it does for the copy button.
    runButton_ = new QPushButton(header);
    runButton_->setObjectName("runButton");
    runButton_->setAutoDefault(false);
    connect(runButton_, &QPushButton::clicked, this, &DiagnosticsView::runDiagnostics);
    row->addWidget(runButton_);
    return header;
}

QWidget* DiagnosticsView::buildFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 12, 20, 16);
    row->setSpacing(12);
    auto* grant = new QPushButton(symbolIcon("folder.badge.plus"), tr("Grant Folder Access\u2026"), footer);
    grant->setObjectName("grantButton");
    grant->setAutoDefault(false);
    connect(grant, &QPushButton::clicked, this, &DiagnosticsView::grantFolderAccess);
    row->addWidget(grant);
    shareIndicator_ = new GrantIndicator(tr("Share Folder"), hasShareGrant_, footer);
    shareIndicator_->setObjectName("shareGrant");
    row->addWidget(shareIndicator_);
    logsIndicator_ = new GrantIndicator(tr("Logs"), hasLogsGrant_, footer);
    logsIndicator_->setObjectName("logsGrant");
    row->addWidget(logsIndicator_);
    row->addStretch(1);

    copyButton_ = new QPushButton(footer);
    copyButton_->setObjectName("copyButton");
    copyButton_->setAutoDefault(false);
    connect(copyButton_, &QPushButton::clicked, this, &DiagnosticsView::copyReport);
    row->addWidget(copyButton_);
    auto* doneButton = new QPushButton(tr("Done"), footer);
    doneButton->setObjectName("doneButton");
    // Makes Enter close the sheet; the other buttons have auto-default off so that they do not
    // take this role when focused.
    doneButton->setDefault(true);
    connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(doneButton);
    return footer;
}

void DiagnosticsView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example after being hidden, so the flag limits the
    // automatic run to the first showing.
    if (!firstRunStarted_ && !report_) {
        firstRunStarted_ = true;
        runDiagnostics();
    }
}

// Accepting, rejecting and closing the window all come through here, so dropping the runs at this
// point covers each of them.
void DiagnosticsView::done(int result) {
    // A report arriving after the sheet closed has nobody to show it to.
    runs_->drop();
    QDialog::done(result);
}

void DiagnosticsView::runDiagnostics() {
    // "Copied" speaks of the report at hand, so a new run takes the button back to "Copy Report".
    copied_ = false;
    // Must come before showState(), which reads the running flag that start() sets. The previous
    // report stays visible until the new one arrives.
    runs_->start();
    showState();
}

// The run has already been marked as ended when this is called, so showState() enables the run
// button again.
void DiagnosticsView::showReport(diagnostics::Report report) {
    report_ = std::move(report);
    showBody();
    showState();
}

void DiagnosticsView::copyReport() {
    // The text is made from the stored report, not from the widgets, so paths that are cut on
    // screen are copied from the full data.
    if (!report_ || !desktop_) return;
    desktop_->copyToClipboard(QString::fromStdString(reportText(*report_)));
    copied_ = true;
    showState();
}

void DiagnosticsView::grantFolderAccess() {
    // Stays set across the lookup, both panels and the save, so further clicks cannot start a
    // second round. Each way out has to clear it, or the button would do nothing for the rest of
    // the sheet's life.
    if (granting_) return;
    granting_ = true;
    // Whether the usual folders exist is a question for the disk, asked off the UI thread.
    tasks_.run(
        this, [paths = paths_] { return FolderGrantStarts::find(paths); },
        [this](FolderGrantStarts starts) { askForFolders(starts); }, [this](const QString&) { grantEnded(); });
}

void DiagnosticsView::askForFolders(const FolderGrantStarts& starts) {
    FolderGrantChoice choice;
    if (dialogs_) {
        // Both panels in every case, in this order; the second does not depend on the first.
        choice.shareFolder = dialogs_->chooseFolder(this, shareFolderChooser(starts.shareFolder));
        choice.logsFolder = dialogs_->chooseFolder(this, logsFolderChooser(starts.logsFolder));
    }
    // One picked folder is enough to go on to saving. With both panels cancelled, or without a
    // dialog presenter, there is nothing to store and the probes just run again.
    if (choice.empty() || !bookmarks_) {
        granting_ = false;
        runDiagnostics();
        return;
    }
    saveGrants(choice);
}

void DiagnosticsView::saveGrants(const FolderGrantChoice& choice) {
    // The task gets its own copies of what it needs, so the worker does not reach into the sheet.
    // It has to run off the UI thread because saveFolderGrants() waits for the main loop.
    tasks_.run(
        this, [loop = loop_, bookmarks = bookmarks_, choice] { return saveFolderGrants(*loop, *bookmarks, choice); },
        [this](FolderGrantsSaved saved) {
            granting_ = false;
            // A false here means "not stored this time" and must not take away an earlier grant.
            // With the share already granted and only the logs folder stored now, saved is {false,
            // true} and both flags end up true.
            hasShareGrant_ = hasShareGrant_ || saved.shareFolder;
            hasLogsGrant_ = hasLogsGrant_ || saved.logsFolder;
            shareIndicator_->setGranted(hasShareGrant_);
            logsIndicator_->setGranted(hasLogsGrant_);
            if (report_) showBody();  // the notice may go
            runDiagnostics();
        },
        [this](const QString&) { grantEnded(); });
}

// The failure path of both background tasks: it frees the grant button and probes again with
// whatever access there is.
void DiagnosticsView::grantEnded() {
    granting_ = false;
    runDiagnostics();
}

void DiagnosticsView::showBody() {
    // setWidget() deletes the previous body.
    if (report_) {
        // The notice stays until both folders are granted: with the share granted and the logs
        // not, !(true && false) is true and it is shown.
        body_->setWidget(diagnosticsReportBody(*report_, !(hasShareGrant_ && hasLogsGrant_), body_));
    } else {
        body_->setWidget(waitingText(body_));
    }
}

// Derives every control from the runs, copied_ and report_, so it has to be called after a change
// to one of them.
void DiagnosticsView::showState() {
    const bool running = runs_->isRunning();
    runButton_->setText(running ? tr("Running\u2026") : tr("Run Diagnostics"));
    runButton_->setEnabled(!running);
    busy_->setVisible(running);
    copyButton_->setText(copied_ ? tr("Copied") : tr("Copy Report"));
    copyButton_->setIcon(symbolIcon(copied_ ? "checkmark" : "doc.on.doc"));
    // Depends on the report alone, so the last report can still be copied while a new run is under
    // way.
    copyButton_->setEnabled(report_.has_value());
}

}  // namespace mevo
