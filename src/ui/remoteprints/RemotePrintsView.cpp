/*
 * Under a search and filter row and the status box, one of three pages is shown: a notice that
 * remote printing is off, the table of orders, or a text for an empty list. Typing, a date change,
 * a finished poll and a newly handled order all end in reload(), which reads the fields on the UI
 * thread, queries and groups on a worker, and gives the groups to the table model.
 * updateControls() decides which controls can be used and showContent() picks the page. Opening a
 * row copies its group into a sheet that later reloads do not touch.
 */
#include "ui/remoteprints/RemotePrintsView.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Log.h"
#include "services/database/DatabaseService.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/SymbolIcons.h"
#include "ui/operations/ColumnWidths.h"
#include "ui/remoteprints/BusyButton.h"
#include "ui/remoteprints/RemoteOrdersDelegate.h"
#include "ui/remoteprints/RemoteOrdersModel.h"
#include "ui/remoteprints/RemotePrintOrderDetailView.h"
#include "ui/remoteprints/RemotePrintStatusHeader.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

// Min and max width of each column (equal bounds: fixed), the picture column holding the
// 44 x 33 frame; the status column fits the widest status badge. Account · Location takes
// what is left.
const ColumnWidths kColumns{{50, 50},   {70, 90},   {120, 220}, {80, 160}, {44, 60},
                            {70, 120},  {70, 160},  {120, 200}, {90, 90}};

using Groups = std::optional<std::vector<RemoteOrderGroup>>;

}  // namespace

// context.tasks must be set and must outlive the pane, which keeps a reference to it. The model
// and the single services may be null and are tested where they are used.
RemotePrintsView::RemotePrintsView(const PaneContext& context, QWidget* parent)
    : QWidget(parent), model_(context.model), services_(context.services), tasks_(*context.tasks) {
    setObjectName("RemotePrintsView");
    if (model_) {
        // Starting points for the comparisons in onStateChanged, so orders handled before the pane
        // was built do not count as new.
        lastProcessed_ = model_->state().remotePrintJobsProcessed;
        lastJob_ = model_->state().remotePrintLastJob;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeaderRow());

    auto* statusBox = new QGroupBox(this);
    statusBox->setObjectName("statusBox");
    auto* boxLayout = new QVBoxLayout(statusBox);
    header_ = new RemotePrintStatusHeader(model_, services_.settings, tasks_, statusBox);
    boxLayout->addWidget(header_);
    auto* boxRow = new QVBoxLayout();
    boxRow->setContentsMargins(24, 0, 24, 16);
    boxRow->addWidget(statusBox);
    layout->addLayout(boxRow);

    // The folder is asked for when the model calls this, not fixed here. Without a service the
    // path is empty.
    auto imagesFolder = [service = services_.remotePrint] {
        return service ? service->folders().images : std::filesystem::path();
    };
    orders_ = new RemoteOrdersModel(std::move(imagesFolder), this);
    table_ = new QTableView(this);
    table_->setObjectName("ordersTable");
    // Tab leaves the table (it would go round its cells for ever); arrows move inside.
    table_->setTabKeyNavigation(false);
    table_->setAccessibleName(tr("Remote print orders"));
    // A view owns neither its model nor its delegate, so the model is a child of the pane and the
    // delegate a child of the table.
    table_->setModel(orders_);
    table_->setItemDelegate(new RemoteOrdersDelegate(table_));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // All rows have one fixed height: the thumbnail's plus 12, so a thumbnail 33 high gives rows
    // of 45.
    table_->verticalHeader()->setDefaultSectionSize(RemoteOrdersModel::kThumbnailSize.height() + 12);
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    // Done after setModel, because the header has no columns to size before that.
    applyColumnWidths(*table_->horizontalHeader(), kColumns, RemoteOrdersModel::accountLocation);
    // Return/Enter or a double click opens a row; arrows only move through the rows.
    connect(table_, &QAbstractItemView::activated, this, &RemotePrintsView::openOrder);

    disabledView_ = new ContentUnavailable(
        "printer.dotmatrix", tr("Remote Prints Disabled"),
        tr("Enable remote print polling in Settings to start receiving online print orders."), this);
    disabledView_->setObjectName("disabledView");
    emptyView_ = new QWidget(this);
    emptyView_->setObjectName("emptyView");
    // The new layout attaches itself to the page; showContent() fills it once it knows which text
    // applies.
    new QVBoxLayout(emptyView_);
    content_ = new QStackedWidget(this);
    content_->setObjectName("content");
    content_->addWidget(disabledView_);
    content_->addWidget(table_);
    content_->addWidget(emptyView_);
    layout->addWidget(content_, 1);

    // The only connection to onStateChanged, made only with a model, which is why that method uses
    // model_ without a test.
    if (model_) connect(model_, &AppStateModel::changed, this, &RemotePrintsView::onStateChanged);
    // These come last because they use the header controls, the order model and the pages made
    // above. No query runs yet: the first one comes with showEvent.
    updateControls();
    showContent();
}

RemotePrintsView::~RemotePrintsView() = default;

RemotePrintOrderDetailView* RemotePrintsView::detailSheet() const { return detailSheet_; }

// Each control has its starting value before its signal is connected. Otherwise building the row
// could call reload() before the order model and the pages exist.
QWidget* RemotePrintsView::buildHeaderRow() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 24);
    row->addWidget(paneTitleLabel(tr("Remote Prints"), header));
    row->addSpacing(16);  // the field must not touch the title

    searchField_ = new QLineEdit(header);
    searchField_->setObjectName("searchField");
    searchField_->setPlaceholderText(tr("Search orders\u2026"));
    searchField_->setAccessibleName(tr("Search orders by number, code, or customer"));
    searchField_->setToolTip(tr("Search all orders by order number, photo code, or customer name, phone, or email"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setMaximumWidth(260);
    row->addWidget(searchField_, 1);
    // Each edit queries at once, without waiting for a pause in typing. Clearing the field is an
    // edit too and brings back the day's list or the recent one.
    connect(searchField_, &QLineEdit::textChanged, this, [this] {
        updateControls();
        reload();
    });
    row->addStretch(1);

    pollNowButton_ = new BusyButton(tr("Poll Now"), QIcon(), true, header);
    pollNowButton_->setObjectName("pollNowButton");
    connect(pollNowButton_, &QPushButton::clicked, this, &RemotePrintsView::pollNow);
    row->addWidget(pollNowButton_);

    byDateToggle_ = new QToolButton(header);
    byDateToggle_->setObjectName("byDateToggle");
    byDateToggle_->setCheckable(true);
    byDateToggle_->setText(tr("By date"));
    byDateToggle_->setIcon(symbolIcon("calendar"));
    byDateToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    byDateToggle_->setAccessibleName(tr("By date"));
    connect(byDateToggle_, &QToolButton::toggled, this, [this] {
        updateControls();
        reload();
    });
    row->addWidget(byDateToggle_);

    // Starts at the day the pane is built, so the first use of "By date" lists that day.
    orderDateEdit_ = new QDateEdit(QDate::currentDate(), header);
    orderDateEdit_->setObjectName("orderDateEdit");
    orderDateEdit_->setCalendarPopup(true);
    orderDateEdit_->setAccessibleName(tr("Order date"));
    orderDateEdit_->setToolTip(tr("Show orders received on this day"));
    // A change reloads even while the filter is off: the same recent list comes back.
    connect(orderDateEdit_, &QDateEdit::dateChanged, this, &RemotePrintsView::reload);
    row->addWidget(orderDateEdit_);

    auto* refresh = new QToolButton(header);
    refresh->setObjectName("refreshButton");
    refresh->setIcon(symbolIcon("arrow.clockwise"));
    refresh->setToolTip(tr("Refresh"));
    refresh->setAccessibleName(tr("Refresh"));
    connect(refresh, &QToolButton::clicked, this, &RemotePrintsView::reload);
    row->addWidget(refresh);
    return header;
}

// Spaces alone are not a search. This must trim as reload() does, or the controls and the query
// would disagree.
bool RemotePrintsView::isSearching() const { return !searchField_->text().trimmed().isEmpty(); }

// Missing settings count as switched off.
bool RemotePrintsView::remotePrintEnabled() const { return services_.settings && services_.settings->remotePrintEnabled(); }

// Qt sends this each time the pane is shown, so coming back to it reads the station code and the
// orders again.
void RemotePrintsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    header_->refresh();
    reload();
}

void RemotePrintsView::onStateChanged(AppState::Property property) {
    using P = AppState::Property;
    // Only these five properties concern the pane; others return here and cost neither a redraw
    // nor a read.
    if (property != P::remotePrintStatus && property != P::remotePrintJobsProcessed && property != P::remotePrintLastPoll &&
        property != P::remotePrintLastError && property != P::remotePrintLastJob) {
        return;
    }
    header_->refresh();
    updateControls();
    const auto& state = model_->state();
    // Compared with the value seen last, so a repeated signal redraws the header but runs no
    // query: a count going from 7 to 8 reloads, a second signal with 8 does not. Changes of
    // status, poll time or error leave the list alone.
    if (property == P::remotePrintJobsProcessed && state.remotePrintJobsProcessed != lastProcessed_) {
        lastProcessed_ = state.remotePrintJobsProcessed;
        reload();
    } else if (property == P::remotePrintLastJob && state.remotePrintLastJob != lastJob_) {
        lastJob_ = state.remotePrintLastJob;
        reload();
    }
}

void RemotePrintsView::updateControls() {
    const bool searching = isSearching();
    pollNowButton_->setBusy(isPolling_);
    // isPolling_ blocks a second press while a poll runs.
    pollNowButton_->setEnabled(!isPolling_ && remotePrintEnabled());
    // The toggle is disabled but keeps its checked state, so clearing the search brings the date
    // filter back as it was.
    byDateToggle_->setEnabled(!searching);
    byDateToggle_->setToolTip(searching ? tr("Clear the search to filter by date")
                                        : tr("Look back at a specific day's orders"));
    orderDateEdit_->setVisible(byDateToggle_->isChecked() && !searching);
}

void RemotePrintsView::reload() {
    // Controls and page are brought up to date before the database test, so they follow the
    // settings even when no query can run.
    updateControls();
    showContent();
    if (!services_.database) return;
    loading_ = true;
    // Widgets may be read only on the UI thread, so the worker gets copies of the three values.
    const std::string search = searchField_->text().trimmed().toStdString();
    const bool useDate = byDateToggle_->isChecked();
    const std::string day = orderDateEdit_->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Quick typing can have several queries under way. They share generation_, which lets
    // runLatest tell the newest request from the older ones.
    tasks_.runLatest(
        this, generation_,
        [database = services_.database, search, useDate, day]() -> Groups {
            try {
                // The search wins over the date filter.
                const auto rows = !search.empty() ? database->searchRemoteJobs(search, kSearchLimit)
                                  : useDate       ? database->recentRemoteJobs(day, kDayLimit)
                                                  : database->recentJobs(kRecentLimit, std::string("remote"));
                // The items of all jobs are fetched in one call instead of one call per row.
                std::vector<std::string> jobIds;
                for (const auto& row : rows) jobIds.push_back(row.jobId);
                // The limits above count job rows, and several rows can belong to one order: three
                // jobs of one order make a single line in the table.
                return groupOrders(rows, database->jobItemsForJobs(jobIds));
            } catch (const std::exception& error) {
                logError("UI remote orders could not be read", error.what());
                // No value, rather than an empty list, so the result step can tell a failed read
                // from a day without orders.
                return std::nullopt;
            }
        },
        [this](Groups groups) {
            loading_ = false;
            // After a failed read the rows already in the table stay. The pixel ratio is read now
            // because the window may have moved to another screen since the last load.
            if (groups) orders_->setGroups(std::move(*groups), devicePixelRatioF());
            // The page is chosen a second time, as the row count may have changed since the call
            // before the query.
            showContent();
        });
}

void RemotePrintsView::showContent() {
    // Tested first, so switching off hides orders already loaded. They stay in the model and can
    // be shown again without a query.
    if (!remotePrintEnabled()) {
        content_->setCurrentWidget(disabledView_);
        return;
    }
    // During a query the earlier rows still count, so the table stays in view instead of giving
    // way to the empty page for a moment.
    if (orders_->rowCount() > 0) {
        content_->setCurrentWidget(table_);
        return;
    }
    // The texts follow the fields as they are now, not the request that gave the empty list.
    const bool searching = isSearching();
    const QString description = searching                     ? tr("No orders match your search.")
                                : byDateToggle_->isChecked()  ? tr("No remote print orders were received on this day.")
                                                              : tr("No remote print orders have been processed yet.");
    // showContent() runs often, twice for a normal reload, so the page is rebuilt only when its
    // text changes. Comparing the text covers the icon too: only the search text goes with the
    // magnifying glass.
    if (description != emptyDescription_) {
        emptyDescription_ = description;
        auto* layout = emptyView_->layout();
        while (auto* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        layout->addWidget(
            new ContentUnavailable(searching ? "magnifyingglass" : "tray", tr("No Remote Orders"), description, emptyView_));
    }
    content_->setCurrentWidget(emptyView_);
}

void RemotePrintsView::pollNow() {
    // Set before the task starts, so the button is already disabled when control returns to the
    // event loop.
    isPolling_ = true;
    updateControls();
    tasks_.run(
        this,
        [settings = services_.settings, service = services_.remotePrint] {
            // Read again: remote printing may have been switched off since the press.
            if (!settings || !service || !settings->remotePrintEnabled()) return;
            // A failed poll is logged and goes no further, so the task ends normally and the step
            // below can release the button.
            try {
                service->pollNow();
            } catch (const std::exception& error) {
                logError("UI remote print poll failed", error.what());
            }
        },
        [this] {
            // Reached after a poll, a logged failure and the early return alike. The reload does
            // not depend on a changed order count.
            isPolling_ = false;
            updateControls();
            reload();
        });
}

void RemotePrintsView::openOrder(const QModelIndex& index) {
    // One sheet at a time: opening another row does nothing while a sheet is visible.
    if (!index.isValid() || (detailSheet_ && detailSheet_->isVisible())) return;
    const auto& groups = orders_->groups();
    // A valid index has a row of 0 or more, so the cast cannot wrap.
    const auto row = static_cast<std::size_t>(index.row());
    // Checked against the groups held now: with 5 groups, rows 0 to 4 pass and row 5 opens
    // nothing.
    if (row >= groups.size()) {
        detailGroup_.reset();
        return;
    }
    // A copy, because a reload replaces the model's groups and would leave a reference into them
    // dangling.
    detailGroup_ = groups[row];
    showOrderDetail(*detailGroup_);
}

void RemotePrintsView::showOrderDetail(const RemoteOrderGroup& group) {
    // The sheet keeps the group it was opened with; reloads underneath do not change it.
    auto* sheet = new RemotePrintOrderDetailView(
        group, services_, tasks_, [pane = QPointer<RemotePrintsView>(this)] {
            // A re-queue can be accepted after the sheet and even the pane are gone; the guarded
            // pointer is then null and nothing happens.
            if (pane) pane->reload();
        },
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Sent when the sheet is closed in whatever way, so the pane does not hold on to an order that
    // is no longer open.
    connect(sheet, &QDialog::finished, this, [this] { detailGroup_.reset(); });
    detailSheet_ = sheet;
    // open() returns at once, unlike exec(), so state changes and reloads carry on in the pane
    // while the sheet is up.
    sheet->open();
}

}  // namespace mevo
