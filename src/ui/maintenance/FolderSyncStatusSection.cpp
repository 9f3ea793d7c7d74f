/*
 * Shows one sync status as a row with a busy bar, a state line and a "Sync now" button, with the
 * summary, reconnect and error lines below it. The constructor builds the widgets and ends by
 * showing a default status; after that, showStatus repaints from whatever status it is given. A
 * section built as unavailable has one caption and none of these widgets, so showStatus does
 * nothing there. Clicking the button only emits a signal: it goes grey when a status with
 * isSyncing set comes in, not through the click itself.
 */
#include "ui/maintenance/FolderSyncStatusSection.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/ToneLine.h"

namespace mevo {

namespace {

QString plain(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString FolderSyncStatusSection::lastRunText(Clock::TimePoint time, const QLocale& locale) {
    // The short format leaves out seconds in most locales; put them back after the minutes.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The separator before the minutes is reused for the seconds. In "h:mm AP", "mm" is at index
    // 2, so ":ss" goes in at index 4 and gives "h:mm:ss AP". A format without "mm", or with
    // nothing before it, stays as it is.
    if (!format.contains('s')) {
        const auto minutes = format.indexOf("mm");
        if (minutes > 0) format.insert(minutes + 2, format.mid(minutes - 1, 1) + "ss");
    }
    // The result is in local time, which is what the user's clock shows.
    const auto at = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
    return locale.toString(at.time(), format);
}

FolderSyncStatusSection::FolderSyncStatusSection(bool available, QLocale locale, QWidget* parent)
    : QWidget(parent), locale_(std::move(locale)) {
    setObjectName("FolderSyncStatusSection");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Returning here leaves the widget pointers null; showStatus tests state_ to recognise this
    // case.
    if (!available) {
        column->addWidget(toneCaption("statusUnavailable", tr("Sync status is unavailable."), TextTone::secondary, this));
        return;
    }
    auto* row = new QHBoxLayout;
    spinner_ = new QProgressBar(this);
    spinner_->setObjectName("syncingIndicator");
    // An equal minimum and maximum makes Qt draw a moving busy bar instead of a percentage.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(32, 8);
    row->addWidget(spinner_);
    state_ = new ToneLine(this);
    state_->setObjectName("statusLine");
    row->addWidget(state_, 1);
    syncNow_ = new QPushButton(tr("Sync now"), this);
    syncNow_->setObjectName("syncNowButton");
    // Inside a dialog, an auto-default button could be triggered by Enter pressed in another
    // field.
    syncNow_->setAutoDefault(false);
    connect(syncNow_, &QPushButton::clicked, this, &FolderSyncStatusSection::syncNowClicked);
    row->addWidget(syncNow_);
    column->addLayout(row);
    summary_ = toneCaption("summaryText", QString(), TextTone::secondary, this);
    column->addWidget(summary_);
    reconnected_ = toneCaption("reconnectedText", QString(), TextTone::secondary, this);
    column->addWidget(reconnected_);
    error_ = new ToneLine(this);
    error_->setObjectName("errorLine");
    error_->setSelectable(true);
    column->addWidget(error_);
    showStatus({});
}

void FolderSyncStatusSection::showStatus(const FolderSyncStatus& status) {
    if (!state_) return;
    spinner_->setVisible(status.isSyncing);
    // A running pass takes precedence over the last run, so a repeat sync shows "Syncing…" and not
    // the earlier time.
    if (status.isSyncing) {
        state_->showLine({}, TextTone::primary, tr("Syncing\u2026"));
    } else if (!status.lastRunAt) {
        state_->showLine("clock", TextTone::secondary, tr("Hasn't run yet"));
    } else {
        state_->showLine("checkmark.circle.fill", TextTone::green, TextTone::primary,
                         tr("Last run %1").arg(lastRunText(*status.lastRunAt, locale_)));
    }
    syncNow_->setEnabled(!status.isSyncing);
    summary_->setVisible(status.lastSummary.has_value());
    summary_->setText(plain(status.lastSummary.value_or("")));
    reconnected_->setVisible(status.lastReconnectHost.has_value());
    reconnected_->setText(tr("Reconnected via %1").arg(plain(status.lastReconnectHost.value_or(""))));
    // An empty error text counts as no error, whereas the two lines above go by presence alone.
    const bool failed = status.lastError && !status.lastError->empty();
    error_->setVisible(failed);
    if (failed) error_->showLine("exclamationmark.triangle.fill", TextTone::orange, plain(*status.lastError));
}

}  // namespace mevo
