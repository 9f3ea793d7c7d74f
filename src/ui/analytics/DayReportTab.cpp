/*
 * Produces a day's plain-text report through the task runner and shows it read only, with buttons
 * to copy and export it. generate() turns the picker's date into a day key, hands the database
 * read and the formatting to the runner, and its result callback fills both reportText_ and the
 * view. Copying and exporting take reportText_, not the view's text, so the "Generating…"
 * placeholder is not what they pass on.
 */
#include "ui/analytics/DayReportTab.h"

#include <QDateEdit>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "services/database/DatabaseService.h"
#include "services/database/DayReport.h"
#include "ui/analytics/AnalyticsWidgets.h"
#include "ui/analytics/DatedTab.h"
#include "ui/analytics/TextFileExport.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/DialogPresenter.h"

namespace mevo {

DayReportTab::DayReportTab(AnalyticsSources sources, QWidget* parent) : QWidget(parent), sources_(std::move(sources)) {
    setObjectName("DayReportTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto* controls = new QHBoxLayout();
    // Reads the clock through the member because the parameter has already been moved from. The
    // clock is dereferenced unchecked, so it must be set.
    date_ = dayPicker(localDate(sources_.clock->now()), "reportDateEdit", *controls, this);
    controls->addStretch(1);
    copy_ = new QPushButton(tr("Copy"), this);
    copy_->setObjectName("copyButton");
    export_ = new QPushButton(tr("Export\u2026"), this);
    export_->setObjectName("exportButton");
    saved_ = new QLabel(this);
    saved_->setObjectName("reportSaved");
    QFont caption = saved_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    saved_->setFont(caption);
    setFigureTone(*saved_, TextTone::secondary);
    saved_->hide();
    controls->addWidget(copy_);
    controls->addWidget(export_);
    controls->addWidget(saved_);
    column->addLayout(controls);

    view_ = new QPlainTextEdit(this);
    view_->setObjectName("reportView");
    view_->setReadOnly(true);
    // Adds keyboard selection to the read-only view, so the text can be selected without a mouse.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setPlainText(tr("Generating\u2026"));
    view_->setAccessibleName(tr("Day report"));
    column->addWidget(view_, 1);

    connect(date_, &QDateEdit::dateChanged, this, [this] {
        // A change made while the tab is hidden costs no query; showEvent() generates for the
        // picker's date once the tab is shown.
        if (isVisible()) generate();
    });
    connect(copy_, &QPushButton::clicked, this, &DayReportTab::copyDayReport);
    connect(export_, &QPushButton::clicked, this, &DayReportTab::saveDayReport);
}

void DayReportTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and do not regenerate the report.
    if (!event->spontaneous()) generate();
}

void DayReportTab::generate() {
    if (!sources_.database) return;
    const std::string day = dayKeyOf(date_->date());
    // The work captures the database handle and its own copy of the day, not the widget, so it
    // never reads the picker while running.
    sources_.tasks->runLatest(
        this, generations_,
        [database = sources_.database, day] { return formatDayReport(day, database->dayReportInputs(day)); },
        [this](const std::string& text) {
            reportText_ = QString::fromStdString(text);
            // Keeps the reader's place when the same day is generated again.
            const int scrolled = view_->verticalScrollBar()->value();
            view_->setPlainText(reportText_);
            // The scroll bar clamps the value to its new range, so a shorter report ends up at its
            // bottom.
            view_->verticalScrollBar()->setValue(scrolled);
        });
}

void DayReportTab::copyDayReport() {
    if (sources_.desktop) sources_.desktop->copyToClipboard(reportText_);
    setSaved(tr("Copied"));
}

void DayReportTab::saveDayReport() {
    if (!sources_.dialogs) return;
    SaveFileRequest request;
    request.title = tr("Export Day Report");
    request.proposedName = QStringLiteral("ZEMA Report %1.txt").arg(QString::fromStdString(dayKeyOf(date_->date())));
    const auto target = sources_.dialogs->saveFile(this, request);
    if (!target) return;
    // The text is captured by value, so a report generated while the export is under way does not
    // change what is written.
    exportTextFile(this, *sources_.tasks, *sources_.dialogs,
                   {.target = *target,
                    .produce = [text = reportText_.toStdString()] { return text; },
                    .subject = "day report export",
                    .failureText = tr("Couldn't save the report: ")},
                   [this] { setSaved(tr("Saved")); });
}

void DayReportTab::setSaved(const QString& word) {
    saved_->setText(word);
    saved_->show();
}

}  // namespace mevo
