/*
 * Shows three maintenance items in one column: a button that opens the diagnostics sheet, the log
 * folder as a link-like button, and the size of the database. The constructor builds and connects
 * them, while the size is filled in later by a background read started whenever the section is
 * shown. Missing services in the context are tolerated: the size read and the folder opening
 * simply return.
 */
#include "ui/maintenance/DiagnosticsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Log.h"
#include "state/AppSettings.h"
#include "services/database/DatabaseFileSize.h"
#include "services/housekeeping/ByteCountText.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/maintenance/AdvancedRow.h"
#include "ui/maintenance/DiagnosticsView.h"

namespace mevo {

namespace {
constexpr int kLogPathPoints = 11;
constexpr int kSizePoints = 12;
constexpr int kLogPathWidth = 360;
}  // namespace

DiagnosticsSection::DiagnosticsSection(PaneContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), logFolder_(QString::fromStdString(logDirectoryPath().string())) {
    setObjectName("diagnosticsSection");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* service = new AdvancedRow(
        tr("Service Diagnostics"),
        tr("Check the network, ZEMA-Rendex, and Zema-Spoolwick, and what Mevo can read on this machine"), this);
    service->setObjectName("serviceDiagnosticsRow");
    auto* run = new QPushButton(tr("Run Diagnostics\u2026"), service);
    run->setObjectName("runDiagnosticsButton");
    run->setAutoDefault(false);
    service->controls()->addWidget(run);
    column->addWidget(service);

    auto* logs = new AdvancedRow(tr("Log Directory"), {}, this);
    logs->setObjectName("logDirectoryRow");
    // The row is made without a caption, so the empty label is hidden.
    logs->captionLabel()->hide();
    logButton_ = new QPushButton(logs);
    logButton_->setObjectName("logDirectoryButton");
    logButton_->setFlat(true);
    logButton_->setAutoDefault(false);
    logButton_->setCursor(Qt::PointingHandCursor);
    QFont small = logButton_->font();
    small.setPointSize(kLogPathPoints);
    logButton_->setFont(small);
    // Changes the button's own copy of the palette, so only this text turns blue and reads like a
    // link.
    QPalette blue = logButton_->palette();
    blue.setColor(QPalette::ButtonText, toneColor(TextTone::blue, blue));
    logButton_->setPalette(blue);
    // One line, cut in the middle: the folder's end is the part that tells staff where it is.
    logButton_->setText(QFontMetrics(small).elidedText(logFolder_, Qt::ElideMiddle, kLogPathWidth));
    // The text on the button may be cut, so the full path is kept here.
    logButton_->setToolTip(logFolder_);
    // Named for what it does; the path itself is its description.
    logButton_->setAccessibleName(tr("Open %1").arg(tr("Log Directory")));
    logButton_->setAccessibleDescription(logFolder_);
    logs->controls()->addWidget(logButton_);
    column->addWidget(logs);
    openError_ = refusalLine("logDirectoryError", this);
    column->addWidget(openError_);

    auto* sizeRow = new QHBoxLayout;
    auto* sizeTitle = new QLabel(tr("Database Size"), this);
    sizeTitle->setObjectName("databaseSizeTitle");
    // Reads as zero bytes until the first background read delivers a size.
    size_ = new QLabel(QString::fromStdString(byteCountText(0)), this);
    size_->setObjectName("databaseSize");
    QFont sizeFont = size_->font();
    sizeFont.setPointSize(kSizePoints);
    size_->setFont(sizeFont);
    setTone(*size_, TextTone::secondary);
    sizeRow->addWidget(sizeTitle);
    sizeRow->addStretch(1);
    sizeRow->addWidget(size_);
    column->addLayout(sizeRow);

    connect(run, &QPushButton::clicked, this, &DiagnosticsSection::runDiagnostics);
    connect(logButton_, &QPushButton::clicked, this, &DiagnosticsSection::openLogDirectory);
}

DiagnosticsView* DiagnosticsSection::diagnostics() const { return diagnostics_.data(); }

// The file grows while the app runs, so the size is read again at each showing rather than once in
// the constructor.
void DiagnosticsSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshDatabaseSize();
}

void DiagnosticsSection::runDiagnostics() {
    // One sheet at a time. WA_DeleteOnClose destroys the sheet when it closes and the QPointer
    // then turns null by itself, so the next click builds a new one with no clean-up here.
    if (diagnostics_) return;
    diagnostics_ = new DiagnosticsView(context_, this);
    diagnostics_->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, unlike exec(), so this section goes on handling events while the sheet is
    // up.
    diagnostics_->open();
}

void DiagnosticsSection::openLogDirectory() {
    // Done before the attempt, so a message from an earlier try does not remain after the folder
    // has opened.
    showRefusal(openError_, {});
    if (!context_.desktop) return;
    context_.desktop->openFolder(logFolder_, this, [this](const QString& reason) {
        showRefusal(openError_, tr("The log folder could not be opened: %1").arg(reason));
    });
}

void DiagnosticsSection::refreshDatabaseSize() {
    // Without a task runner or settings the label keeps the size it last showed. The paths are
    // copied out of the settings before the work is handed over, so the worker does not touch the
    // settings object.
    if (!context_.tasks || !context_.services.settings) return;
    // A missing or unreadable kiosk.db shows as zero.
    context_.tasks->runLatest(
        this, sizes_, [paths = context_.services.settings->paths()] { return databaseFileSize(paths).value_or(0); },
        [this](std::int64_t bytes) {
            size_->setText(QString::fromStdString(byteCountText(static_cast<std::uint64_t>(bytes))));
        });
}

}  // namespace mevo
