/*
 * Shows one order as a modal sheet and runs its actions: reprinting one item or all of them,
 * asking the server to send the order again, and printing an order sheet. Each action calls begin
 * with a key, does its work on a worker and comes back through finish, which takes the key out of
 * busy_ and may fill the result line. While busy_ holds a key the action buttons are disabled, so
 * they start one action at a time.
 */
#include "ui/remoteprints/RemotePrintOrderDetailView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Log.h"
#include "services/database/DatabaseService.h"
#include "services/ordersheets/OrderSheetService.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/JobBadgeWidgets.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/remoteprints/BusyButton.h"
#include "ui/remoteprints/RemoteJobThumbnail.h"
#include "ui/remoteprints/RemotePrintLabels.h"

namespace mevo {
namespace {

using namespace remote_print_labels;

const QString kNoOrderId = QStringLiteral("This order has no order ID");
constexpr QSize kItemThumbnail{64, 48};

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A line of callout text after a symbol.
QWidget* symbolLine(std::string_view symbol, const QString& value, const char* name, bool bold, bool selectable,
                    TextTone tone, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(name);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(symbolLabel(symbol, 14, line));
    auto* label = plainLabel(value, line, tone);
    label->setObjectName("text");
    label->setFont(sized(label->font(), kCallout, bold));
    if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    // The symbol is hidden from screen readers, so the line as a whole is named by its text.
    line->setAccessibleName(value);
    return line;
}

// A symbol beside a captioned column (the customer, the ship-to address); the column is
// returned for the lines below the caption.
QWidget* headedBlock(std::string_view symbol, const QString& caption, const char* name, QWidget* parent,
                     QVBoxLayout*& column) {
    auto* block = new QWidget(parent);
    block->setObjectName(name);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(symbolLabel(symbol, 16, block), 0, Qt::AlignTop);
    // Has no parent until addLayout below hands it to the row; from then on the block owns it, and
    // the caller may keep adding to it.
    column = new QVBoxLayout();
    column->setSpacing(1);
    auto* heading = plainLabel(caption, block, TextTone::secondary);
    heading->setFont(sized(heading->font(), kCaption, true));
    column->addWidget(heading);
    row->addLayout(column, 1);
    return block;
}

// Used for customer and address texts, which can be selected with the mouse and copied.
QLabel* selectableLabel(const QString& value, QWidget* parent, TextTone tone = TextTone::primary) {
    auto* label = plainLabel(value, parent, tone);
    label->setFont(sized(label->font(), kCallout));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// The group is moved in, so the sheet goes on showing the order as it was when opened, even if the
// list behind it is loaded again.
RemotePrintOrderDetailView::RemotePrintOrderDetailView(RemoteOrderGroup group, const ServiceSet& services,
                                                       BackgroundTask& tasks, std::function<void()> onChanged,
                                                       QWidget* parent)
    : QDialog(parent), group_(std::move(group)), services_(services), tasks_(tasks), onChanged_(std::move(onChanged)) {
    setObjectName("RemotePrintOrderDetailView");
    setWindowTitle(tr("Order Details"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(560, 440);
    resize(640, 560);
    // Read each time the sheet is built; the sheet is modal, so they cannot change meanwhile.
    if (services_.settings) {
        orderSheetEnabled_ = services_.settings->orderSheetEnabled();
        showCustomerDetails_ = services_.settings->orderDetailsShowCustomerDetails();
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildSummary());
    column->addWidget(divider(this));

    auto* list = new QWidget(this);
    list->setObjectName("itemList");
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(20, 20, 20, 20);
    items->setSpacing(10);
    for (const auto& row : group_.rows) items->addWidget(buildItemRow(row, list));
    // Takes the spare height, so a few cards stay at the top and are not stretched over the whole
    // area.
    items->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("itemScroll");
    scroll->setWidget(list);
    // The list follows the width of the viewport. Without this the cards could be wider than the
    // sheet, with no horizontal bar to reach the rest.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll, 1);
    column->addWidget(divider(this));
    column->addWidget(buildFooter());
    // Must come last: it uses the footer's buttons through their pointers and walks the reprint
    // buttons collected while the item cards were built.
    updateButtons();
}

RemotePrintOrderDetailView::~RemotePrintOrderDetailView() = default;

// Lines the order has no value for are left out, while the title stays and shows a dash when there
// is no order ID.
QWidget* RemotePrintOrderDetailView::buildSummary() {
    auto* summary = new QWidget(this);
    summary->setObjectName("summary");
    auto* lines = new QVBoxLayout(summary);
    lines->setContentsMargins(20, 20, 20, 20);
    lines->setSpacing(8);

    auto* titleRow = new QHBoxLayout();
    auto* title = plainLabel(tr("Order %1").arg(group_.hasOrderId() ? text(*group_.orderId) : QStringLiteral("\u2014")),
                             summary);
    title->setObjectName("orderTitle");
    title->setFont(sized(title->font(), 1.5, true));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleRow->addWidget(title, 0, Qt::AlignTop);
    titleRow->addStretch(1);
    auto* close = new QToolButton(summary);
    close->setObjectName("closeButton");
    close->setIcon(symbolIcon("xmark.circle.fill"));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close"));
    close->setAccessibleName(tr("Close"));
    // Closing does not stop a running action; its worker goes on to the end.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close, 0, Qt::AlignTop);
    lines->addLayout(titleRow);

    auto* badges = new QHBoxLayout();
    badges->setSpacing(8);
    for (const auto route : group_.routes()) badges->addWidget(new RouteBadge(route, summary));
    auto* count = plainLabel(text(printCountText(group_.printCount())), summary, TextTone::secondary);
    count->setObjectName("printCount");
    count->setFont(sized(count->font(), kCallout));
    badges->addWidget(count);
    // Shown as the group gives it, where the table cuts the same value down to the time of day.
    if (const auto latest = group_.latestCreatedAt(); !latest.empty()) {
        auto* when = plainLabel(text(latest), summary, TextTone::secondary);
        when->setObjectName("createdAt");
        when->setFont(monospaced(when->font(), kCaption));
        badges->addWidget(when);
    }
    badges->addStretch(1);
    lines->addLayout(badges);

    if (const auto where = group_.accountLocationText(); !where.empty()) {
        lines->addWidget(symbolLine("building.2", text(where), "accountLine", false, false, TextTone::secondary, summary));
    }
    // A dash from codesText means there is no code to show, so the line is dropped.
    if (const auto codes = group_.codesText(); codes != "\u2014") {
        lines->addWidget(symbolLine("number", tr("Code: %1").arg(text(codes)), "codeLine", false, false,
                                    TextTone::secondary, summary));
    }
    // The one line of the summary that is bold, in the primary tone and selectable at once, so the
    // table stands out from the details around it.
    if (const auto table = group_.table()) {
        lines->addWidget(symbolLine("fork.knife", tr("Table: %1").arg(text(*table)), "tableLine", true, true,
                                    TextTone::primary, summary));
    }
    if (showCustomerDetails_) {
        // Both builders return null when the order has nothing for them, and a null must not reach
        // the layout.
        if (auto* block = buildCustomerBlock()) lines->addWidget(block);
        if (auto* block = buildShipToBlock()) lines->addWidget(block);
    }
    return summary;
}

QWidget* RemotePrintOrderDetailView::buildCustomerBlock() {
    const auto name = group_.customerName();
    const auto phone = group_.customerPhone();
    const auto email = group_.customerEmail();
    // One known value is enough for a block; with none there would be a caption over nothing.
    if (!name && !phone && !email) return nullptr;
    QVBoxLayout* column = nullptr;
    // The sheet is the parent only at first. Adding the block to the summary's layout makes the
    // summary its parent.
    auto* block = headedBlock("person.crop.circle", tr("Customer"), "customerBlock", this, column);
    QStringList spoken{tr("Customer")};
    // Holds pointers to the locals above, which lets the loop recognise the name by its address
    // and give it the primary tone; phone and email get the secondary one.
    const std::pair<const std::optional<std::string>*, const char*> values[] = {
        {&name, "customerName"}, {&phone, "customerPhone"}, {&email, "customerEmail"}};
    for (const auto& [value, objectName] : values) {
        if (!*value) continue;
        auto* label = selectableLabel(text(**value), block, value == &name ? TextTone::primary : TextTone::secondary);
        label->setObjectName(objectName);
        column->addWidget(label);
        // Collects just the values shown: an order with only an email is read as "Customer, "
        // followed by that email.
        spoken << label->text();
    }
    block->setAccessibleName(spoken.join(QStringLiteral(", ")));
    return block;
}

QWidget* RemotePrintOrderDetailView::buildShipToBlock() {
    const auto address = group_.shipAddress();
    if (!address) return nullptr;
    QVBoxLayout* column = nullptr;
    auto* block = headedBlock("shippingbox", tr("Ship to"), "shipToBlock", this, column);
    auto* lines = selectableLabel(text(*address), block);
    lines->setObjectName("shipAddress");
    // An address can be long, and wrapping keeps it from widening the sheet.
    lines->setWordWrap(true);
    column->addWidget(lines);
    block->setAccessibleName(tr("Ship to %1").arg(text(*address)));
    return block;
}

QWidget* RemotePrintOrderDetailView::buildItemRow(const JobRecord& job, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName("itemRow");
    card->setProperty("jobId", text(job.jobId));
    card->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);

    // Null when the group has no item for this job. The picture then gets an empty path and stays
    // a placeholder, and the PLU is left out.
    const auto* item = group_.itemFor(job);
    // Called on a worker, so it captures the service and not the sheet. Without a service it gives
    // an empty folder.
    auto imagesFolder = [service = services_.remotePrint] {
        return service ? service->folders().images : std::filesystem::path();
    };
    row->addWidget(new RemoteJobThumbnail(item ? item->imagePath : std::string(), kItemThumbnail, std::move(imagesFolder),
                                          tasks_, card));

    auto* column = new QVBoxLayout();
    column->setSpacing(3);
    auto* code = plainLabel(job.code.empty() ? QStringLiteral("\u2014") : text(job.code), card);
    code->setObjectName("itemCode");
    code->setFont(sized(code->font(), 1.0, true));
    column->addWidget(code);
    auto* marks = new QHBoxLayout();
    marks->setSpacing(8);
    if (item && !item->pluCode.empty()) {
        auto* plu = plainLabel(tr("PLU %1").arg(text(item->pluCode)), card, TextTone::secondary);
        plu->setObjectName("pluText");
        plu->setFont(sized(plu->font(), kCaption));
        marks->addWidget(plu);
    }
    if (const auto route = job.route()) marks->addWidget(new RouteBadge(*route, card));
    marks->addWidget(new StatusBadge(text(job.status), card));
    marks->addStretch(1);
    column->addLayout(marks);
    auto* jobLine = plainLabel(tr("Print %1").arg(text(job.jobId)), card, TextTone::secondary);
    jobLine->setObjectName("jobIdText");
    jobLine->setFont(monospaced(jobLine->font(), 0.8));
    column->addWidget(jobLine);
    row->addLayout(column, 1);

    auto* reprint = new BusyButton(tr("Reprint"), QIcon(), false, card);
    reprint->setObjectName("reprintItemButton");
    // updateButtons reads this property back to look the button up in busy_, so it must be the
    // same text as the key passed to reprintItem.
    reprint->setProperty("jobId", text(job.jobId));
    reprint->setToolTip(tr("Reprint just this item, from the image already on disk"));
    // The job ID is both the one job to print and the busy key, so the indicator turns on this
    // card's button and not on its neighbours'.
    connect(reprint, &QPushButton::clicked, this,
            [this, id = job.jobId] { reprintItem(std::vector<std::string>{id}, id); });
    // Kept only for updateButtons; the card owns the button.
    reprintButtons_.push_back(reprint);
    row->addWidget(reprint);
    return card;
}

QWidget* RemotePrintOrderDetailView::buildFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName("footer");
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    resultLine_ = new QWidget(footer);
    resultLine_->setObjectName("resultLine");
    auto* resultRow = new QHBoxLayout(resultLine_);
    resultRow->setContentsMargins(0, 0, 0, 0);
    resultRow->setSpacing(6);
    // Hidden with an empty row until the first outcome arrives. showResult puts the symbol and
    // message in and shows it.
    resultLine_->hide();
    column->addWidget(resultLine_);

    auto* actions = new QHBoxLayout();
    reprintAllButton_ = new BusyButton(tr("Reprint Whole Order"), symbolIcon("printer"), false, footer);
    reprintAllButton_->setObjectName("reprintAllButton");
    reprintAllButton_->setToolTip(tr("Reprint every item from the images already on disk \u2014 no server needed"));
    // With an order ID no job list is passed, and the order ID alone tells the service what to
    // reprint.
    connect(reprintAllButton_, &QPushButton::clicked, this, [this] {
        // An order-less group would reprint every order-less row: its own jobs only.
        reprintItem(group_.hasOrderId() ? std::nullopt : std::optional(group_.jobIds()), "ALL");
    });
    actions->addWidget(reprintAllButton_);
    requeueButton_ = new BusyButton(tr("Re-queue on Server"), symbolIcon("arrow.clockwise.icloud"), false, footer);
    requeueButton_->setObjectName("requeueButton");
    // The tooltip is chosen once, as the group does not change while the sheet is open. Without an
    // order ID it explains why the button stays disabled.
    requeueButton_->setToolTip(group_.hasOrderId() ? tr("Ask the server to send this order again on the next poll \u2014 "
                                                        "use when an image is no longer on disk")
                                                   : kNoOrderId);
    connect(requeueButton_, &QPushButton::clicked, this, &RemotePrintOrderDetailView::requeueOnServer);
    actions->addWidget(requeueButton_);
    actions->addStretch(1);
    orderSheetButton_ = new BusyButton(tr("Print Order Sheet"), symbolIcon("doc.text"), false, footer);
    orderSheetButton_->setObjectName("orderSheetButton");
    // The missing order ID is named before the setting: with both lacking, turning on order sheets
    // would still leave the button disabled. The two conditions are those updateButtons enables it
    // by.
    orderSheetButton_->setToolTip(!group_.hasOrderId() ? kNoOrderId
                                  : orderSheetEnabled_ ? tr("Print a one-page summary of this order onto the photo media")
                                                       : tr("Turn on order sheets in Settings \u2192 Printing first"));
    connect(orderSheetButton_, &QPushButton::clicked, this, &RemotePrintOrderDetailView::printOrderSheet);
    actions->addWidget(orderSheetButton_);
    column->addLayout(actions);
    return footer;
}

// Works out all button states afresh from busy_ and the facts of the order, so begin and finish
// need only change the set. While a job's ID is in it, all action buttons are disabled and that
// job's button alone shows the indicator.
void RemotePrintOrderDetailView::updateButtons() {
    const bool idle = busy_.empty();
    for (auto* button : reprintButtons_) {
        button->setEnabled(idle);
        button->setBusy(busy_.count(button->property("jobId").toString().toStdString()) > 0);
    }
    reprintAllButton_->setEnabled(idle);
    reprintAllButton_->setBusy(busy_.count("ALL") > 0);
    // Re-queueing needs an order ID to name the order to the server. The order sheet below needs
    // the ID and the setting as well, while the reprints can do without either.
    requeueButton_->setEnabled(idle && group_.hasOrderId());
    requeueButton_->setBusy(busy_.count("REQUEUE") > 0);
    orderSheetButton_->setEnabled(idle && group_.hasOrderId() && orderSheetEnabled_);
    orderSheetButton_->setBusy(busy_.count("SHEET") > 0);
}

// Each call needs a matching finish with the same key on success and on failure; a key left behind
// would keep the action buttons disabled for as long as the sheet is open.
void RemotePrintOrderDetailView::begin(const std::string& key) {
    busy_.insert(key);
    updateButtons();
}

void RemotePrintOrderDetailView::finish(const std::string& key, std::optional<RemoteOrderActionResult> result) {
    busy_.erase(key);
    // No result means nothing to report, and an earlier message stays as it is. An accepted
    // re-queue uses this, because the sheet closes right after.
    if (result) {
        result_ = std::move(result);
        showResult();
    }
    updateButtons();
}

void RemotePrintOrderDetailView::showResult() {
    auto* row = resultLine_->layout();
    // takeAt gives up the layout item but not the widget in it, which resultLine_ still owns. Both
    // are deleted, or the old message would stay visible under the new one.
    while (auto* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const TextTone tone = result_->isError ? TextTone::orange : TextTone::green;
    row->addWidget(symbolLabel(result_->isError ? "exclamationmark.triangle.fill" : "checkmark.circle.fill", 14, resultLine_));
    auto* message = plainLabel(text(result_->message), resultLine_, tone);
    message->setObjectName("resultText");
    message->setFont(sized(message->font(), kCaption));
    message->setWordWrap(true);
    // Only the box layout's addWidget takes a stretch factor. The cast holds because buildFooter
    // made this layout a QHBoxLayout.
    static_cast<QHBoxLayout*>(row)->addWidget(message, 1);
    resultLine_->setProperty("tone", toneName(tone));
    resultLine_->setAccessibleName(message->text());
    // Stays visible from here on: begin does not hide it, so the last message remains while the
    // next action runs.
    resultLine_->show();
}

// Serves both a single item and the whole order, depending on jobIds and key. The worker gets
// copies of what it needs, and the callbacks copy the key, since the reference is gone by the time
// they run. The sheet guards them, as the outcome matters to its result line alone.
void RemotePrintOrderDetailView::reprintItem(std::optional<std::vector<std::string>> jobIds, const std::string& key) {
    begin(key);
    tasks_.run(
        this,
        [service = services_.remotePrint, orderId = group_.orderIdOrEmpty(), jobIds = std::move(jobIds)] {
            // Without a service the action still ends with a result, of nothing written and
            // nothing unavailable, so the buttons come back.
            if (!service) return RemoteOrderActionResult::reprint(0, 0);
            const auto done = service->reprintLocally(orderId, jobIds);
            // If two of three items were written and one had no image, this reports 2 and 1.
            return RemoteOrderActionResult::reprint(done.written, done.unavailable.size());
        },
        [this, key](RemoteOrderActionResult result) { finish(key, std::move(result)); },
        [this, key](const QString& error) { finish(key, RemoteOrderActionResult::failed(error.toStdString())); });
}

void RemotePrintOrderDetailView::requeueOnServer() {
    // The disabled button already prevents this, but an empty ID must not reach resetJob or the
    // deletion of rows below.
    if (!group_.hasOrderId()) return;
    begin("REQUEUE");
    // Turns null when the sheet is destroyed. The callbacks can outlive it, so they test this
    // pointer before each use and do not capture the sheet itself.
    QPointer<RemotePrintOrderDetailView> self(this);
    // Guarded by the task helper rather than the sheet: an accepted re-queue reports the
    // change even when the sheet has been closed meanwhile.
    tasks_.run(
        &tasks_,
        [service = services_.remotePrint, database = services_.database, orderId = group_.orderIdOrEmpty()] {
            // Stays false without a service, after a refusal and when the request throws, so all
            // three show the same refused message and leave the stored rows alone.
            bool accepted = false;
            try {
                accepted = service && service->resetJob(orderId);
            } catch (const std::exception& error) {
                // The service has no status to log for a request that never got an answer.
                logError("REMOTE PRINT: reset job request failed", error.what());
            }
            // The rows go so that the order counts as new when the server sends it again.
            if (accepted && database) database->deleteRemoteJobs(orderId);
            return accepted;
        },
        [self, onChanged = onChanged_](bool accepted) {
            if (!accepted) {
                if (self) self->finish("REQUEUE", RemoteOrderActionResult::requeueRefused());
                return;
            }
            // Clears the busy key without a message, since the sheet is about to close.
            if (self) self->finish("REQUEUE", std::nullopt);
            // The callback was copied out of the sheet, so it can be called after the sheet is
            // gone. It may also lead to the sheet's end, which is why the pointer is tested again
            // before accept.
            if (onChanged) onChanged();
            if (self) self->accept();
        },
        [self](const QString& error) {
            if (self) self->finish("REQUEUE", RemoteOrderActionResult::failed(error.toStdString()));
        });
}

void RemotePrintOrderDetailView::printOrderSheet() {
    // Checked here as well, so that no order sheet is asked for with an empty order ID.
    if (!group_.hasOrderId()) return;
    begin("SHEET");
    tasks_.run(
        this,
        [sheets = services_.orderSheets, orderId = group_.orderIdOrEmpty()] {
            // A missing service, a sheet that was not sent and an exception from the wait all
            // leave this false.
            bool sent = false;
            // get blocks until the sheet is done and rethrows what went wrong on the other thread,
            // so it has to stand inside the try.
            try {
                // Made on the sheet thread; only this worker waits for it.
                sent = sheets && sheets->createOrderSheet(orderId).get();
            } catch (const std::exception& error) {
                // A sheet thread stopped at quit breaks its promise.
                logError("ORDER SHEET: the sheet was not made", error.what());
            }
            // A sheet that was not sent is an ordinary result and goes to the first callback; the
            // second one is for errors that escape this worker.
            return RemoteOrderActionResult::orderSheet(sent);
        },
        [this](RemoteOrderActionResult result) { finish("SHEET", std::move(result)); },
        [this](const QString& error) { finish("SHEET", RemoteOrderActionResult::failed(error.toStdString())); });
}

}  // namespace mevo
