/*
 * Shows the status page in a scroll area and redraws it whenever one of the watched state fields
 * changes. refresh() gathers the settings on a background task, stores the result in settings_ and
 * then calls draw(), which combines it with the live figures read at that moment. draw() throws
 * away the old sections and builds new ones from the rows that status_page::sections() returns.
 * The header buttons are made once and stay; they copy the report or open the log file or folder.
 */
#include "ui/status/StatusView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "platform/DateFormat.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "services/credentials/CredentialManager.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/OutsideText.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/ToneColors.h"
#include "ui/health/HealthWidgets.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

using Property = AppState::Property;
// One fixed width for the labels makes the values of all sections start at the same place.
constexpr int kLabelWidth = 160;
constexpr int kItemSpacing = 20;
// Closer than the page's items, so that a heading reads as the title of its rows.
constexpr int kRowsBelowHeading = 8;

// One line of a folder path, cut in the middle when the row is short; the whole path is its
// tooltip and accessible name.
class MiddleElidedLabel : public QLabel {
public:
    // Plain text format keeps a path with markup characters from being read as rich text. The full
    // path is set as the text at first and gets cut on a resize.
    MiddleElidedLabel(QString text, QWidget* parent) : QLabel(parent), full_(std::move(text)) {
        setTextFormat(Qt::PlainText);
        setToolTip(plainTextToolTip(full_));
        setAccessibleName(full_);
        setText(full_);
    }
    // The whole path, with a little room so that a row as wide as it never cuts it.
    QSize sizeHint() const override {
        // Measured from full_, not from the text on show: a label already cut would otherwise ask
        // only for its cut width and never grow back.
        return {fontMetrics().horizontalAdvance(full_) + 2 * margin() + 4, QLabel::sizeHint().height()};
    }
    // Gives way down to a few characters when the row is narrow.
    QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(full_.left(8)), sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Cuts from the full path each time, so widening the row brings characters back.
        setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width() - 2 * margin()));
    }

private:
    // The uncut path; text() may hold the shortened form.
    QString full_;
};

// Read off the UI thread: settings and secrets may reach the disk or the secret service,
// and the credential sets belong to the main loop.
StatusSettings gather(const ServiceSet& services) {
    // services.settings must be set. The bookmarks, credentials and main loop may be missing, and
    // then the folders count as not granted and the credential sets stay empty.
    const auto& settings = *services.settings;
    StatusSettings read;
    read.serverPort = settings.serverPort();
    read.bonjourServiceName = settings.bonjourServiceName();
    read.autoStartOnLaunch = settings.autoStartOnLaunch();
    read.keepAlive = settings.keepAlive();
    read.zemaBasePath = settings.zemaBasePath();
    read.imagesFolderPath = settings.imagesFolderPath();
    if (services.bookmarks) {
        read.zemaBaseGranted = services.bookmarks->hasZemaBaseBookmark();
        read.imagesFolderGranted = services.bookmarks->hasImagesFolderBookmark();
    }
    read.onlineFulfillmentPath = settings.onlineFulfillmentPath();
    read.eventCode = settings.eventCode();
    read.photographer = settings.photographer();
    read.locationId = settings.locationId();
    read.locationName = settings.locationName();
    read.zemaVersion = settings.zemaVersion();
    read.remotePrintEnabled = settings.remotePrintEnabled();
    read.remotePrintPollInterval = settings.remotePrintPollInterval();
    // The same settings key is read twice on purpose. This value may come from the secret store
    // and is the one checked as a station code; the next is the settings text alone, which the
    // location row shows.
    read.remotePrintCode = settings.secureString(AppSettings::kRemotePrintLocationCodeKey, kRemotePrintStationCodeAccount);
    read.remotePrintLocationCode = settings.text(AppSettings::kRemotePrintLocationCodeKey, "");
    read.remotePrintSignedInAccount = settings.remotePrintSignedInAccount();
    read.remotePrintSignedInName = settings.remotePrintSignedInName();
    if (services.credentials && services.mainLoop) {
        // The sets are read on the main loop and handed back here. The lambda holds its own copy
        // of the credentials pointer.
        read.credentialSets = services.mainLoop->call([credentials = services.credentials] {
            return credentials->currentSets();
        });
    }
    read.receiptPrinterEnabled = settings.receiptPrinterEnabled();
    read.receiptPrinterName = settings.receiptPrinterName();
    return read;
}

// Builds one row: label, value and, for a folder, an access mark. The properties carry the
// section, label and value as text, so the statusValue property keeps the whole path even when the
// label shows a cut one.
QWidget* rowWidget(const std::string& section, const StatusRow& row, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName("statusRow");
    widget->setProperty("statusSection", QString::fromStdString(section));
    widget->setProperty("statusLabel", QString::fromStdString(row.label));
    widget->setProperty("statusValue", QString::fromStdString(row.value));
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString::fromStdString(row.label), widget);
    label->setTextFormat(Qt::PlainText);
    label->setFont(mono);
    label->setFixedWidth(kLabelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTone(*label, TextTone::secondary);
    line->addWidget(label);
    QLabel* value = nullptr;
    if (row.isPath) {
        value = new MiddleElidedLabel(QString::fromStdString(row.value), widget);
    } else {
        value = new QLabel(QString::fromStdString(row.value), widget);
        // Values come from settings and live data, so they are shown literally; by default QLabel
        // guesses whether a text is rich text.
        value->setTextFormat(Qt::PlainText);
    }
    value->setObjectName("statusValue");
    value->setFont(mono);
    // Tab reaches each value and the keyboard selects it (to copy); its label is its buddy.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setBuddy(value);
    line->addWidget(value);
    if (row.isPath) {
        auto* mark = symbolLabel(row.granted ? "checkmark.circle.fill" : "xmark.circle.fill", 12, widget);
        // The object name follows the state as well, so the two kinds of mark can be told apart
        // without looking at the icon.
        mark->setObjectName(row.granted ? "accessGranted" : "accessMissing");
        mark->setAccessibleName(row.granted ? StatusView::tr("Access granted") : StatusView::tr("No access granted"));
        line->addWidget(mark);
    }
    // Takes up the spare width, keeping the value and its mark next to the label.
    line->addStretch(1);
    return widget;
}

}  // namespace

// The context's model and tasks must not be null, as they are bound to references here. The
// desktop and dialogs may be null and are tested before use.
StatusView::StatusView(const PaneContext& context, QWidget* parent)
    : QScrollArea(parent),
      model_(*context.model),
      services_(context.services),
      tasks_(*context.tasks),
      desktop_(context.desktop),
      dialogs_(context.dialogs) {
    setObjectName("StatusView");
    // A Tab stop of its own (it scrolls): named for what it holds.
    setAccessibleName(tr("Status"));
    // The page follows the width of the viewport, which is what makes the path labels shrink and
    // be cut.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(paneTitleLabel(tr("Status"), page));
    header->addStretch(1);
    // The first of each pair is the object name by which the connections below find the button, so
    // a renamed one must be changed in both places.
    const std::pair<const char*, QString> actions[] = {{"copyReport", tr("Copy to Clipboard")},
                                                        {"openLogFile", tr("Open Log File")},
                                                        {"openLogFolder", tr("Open Log Folder")}};
    for (const auto& [name, title] : actions) {
        auto* button = new QPushButton(title, page);
        button->setObjectName(name);
        header->addWidget(button);
    }
    column->addLayout(header);
    column->addSpacing(4);  // the header's extra room below it
    // The sections have a layout of their own, so draw() can clear it without touching the header.
    sections_ = new QVBoxLayout;
    sections_->setSpacing(0);
    column->addLayout(sections_);
    column->addStretch(1);
    setWidget(page);

    connect(page->findChild<QPushButton*>("copyReport"), &QPushButton::clicked, this, &StatusView::copyReport);
    connect(page->findChild<QPushButton*>("openLogFile"), &QPushButton::clicked, this, [this] { openLog(false); });
    connect(page->findChild<QPushButton*>("openLogFolder"), &QPushButton::clicked, this, [this] { openLog(true); });
    // Only the fields listed start a new read; other state changes leave the page as it is. A
    // field newly shown by live() has to be added here, or the page will not follow it.
    connect(&model_, &AppStateModel::changed, this, [this](Property property) {
        switch (property) {
            case Property::isRunning:
            case Property::connectedClients:
            case Property::startTime:
            case Property::printCountsByKiosk:
            case Property::printCountsDate:
            case Property::imageCacheSizeBytes:
            case Property::remotePrintStatus:
            case Property::remotePrintJobsProcessed:
            case Property::remotePrintLastJob: refresh(); break;
            default: break;
        }
    });
    // The first read. Until it is back the page has only its header, and shownSettings() is empty.
    refresh();
}

void StatusView::refresh() {
    // The work gets its own copy of the service set, so it does not reach into the view while
    // running off the UI thread.
    tasks_.runLatest(this, generation_, [services = services_] { return gather(services); },
                     [this](StatusSettings read) {
                         // Stored before drawing, because draw() reads settings_ without testing
                         // it.
                         settings_ = std::move(read);
                         draw();
                     });
}

// The values are matched to StatusLive's fields by position, so a change in the order of that
// struct must be repeated here. The print counts come from the model's own method, the rest from
// its state.
StatusLive StatusView::live() const {
    const auto& state = model_.state();
    return {state.isRunning,          state.connectedClients,         state.startTime,
            model_.printCountsByKiosk(), state.imageCacheSizeBytes,    state.remotePrintStatus,
            state.remotePrintJobsProcessed, state.remotePrintLastJob};
}

// Needs settings_ to be set, which holds because only the finished read in refresh() calls it. The
// new widgets are children of the scrolled page, not of the view itself.
void StatusView::draw() {
    clearLayout(sections_);
    auto* page = widget();
    for (const auto& section : status_page::sections(*settings_, live(), model_.clock()->now())) {
        // Only the section title is looked up for translation; row labels and values are shown as
        // they were built.
        auto* heading = textLabel(tr(section.title.c_str()), TextSize::headline, TextTone::primary, page);
        heading->setObjectName("statusSection");
        // 20 between the page's items, and 4 more above each heading.
        sections_->addSpacing(kItemSpacing + 4);
        sections_->addWidget(heading);
        sections_->addSpacing(kRowsBelowHeading);
        auto* rows = new QVBoxLayout;
        rows->setSpacing(4);
        for (const auto& row : section.rows) rows->addWidget(rowWidget(section.title, row, page));
        sections_->addLayout(rows);
    }
    Q_EMIT drawn();
}

// Does nothing before the first read is back. Afterwards it pairs the settings last read with the
// live figures of this moment, which may be newer than those on the page.
void StatusView::copyReport() {
    if (!settings_ || !desktop_) return;
    desktop_->copyToClipboard(QString::fromStdString(status_page::reportText(*settings_, live())));
}

// Works out the target on a background task, then opens it in the callback. The paths and the
// clock are fetched beforehand, so the task does not need the view.
void StatusView::openLog(bool folder) {
    if (!desktop_) return;
    const auto paths = services_.settings->paths();
    const auto clock = model_.clock();
    // The logger answers only once its queue is written.
    tasks_.run(
        this,
        [paths, clock, folder] {
            const auto directory = paths.logDirectory();
            if (folder) return directory;
            auto file = Logger::shared().currentFilePath();
            // With no current log file, falls back to the name for today in the log folder:
            // "mevo_", the day stamp and ".log".
            if (file.empty()) file = directory / ("mevo_" + dayStampFormatter().format(clock->now()) + ".log");
            return file;
        },
        [this, folder](const std::filesystem::path& target) {
            const auto what = folder ? tr("Couldn't open the log folder: %1") : tr("Couldn't open the log file: %1");
            // Passed along for the opening to report a failure with its reason; without a dialog
            // presenter the failure is not shown.
            auto failed = [this, what](const QString& reason) {
                if (!dialogs_) return;
                dialogs_->message(alertParent(this),
                                  {QMessageBox::Warning, tr("Status"), what.arg(reason), {{tr("OK"), QMessageBox::AcceptRole}}});
            };
            const auto path = QString::fromStdString(target.string());
            if (folder) {
                desktop_->openFolder(path, this, failed);
            } else {
                desktop_->openFile(path, this, failed);
            }
        });
}

}  // namespace mevo
