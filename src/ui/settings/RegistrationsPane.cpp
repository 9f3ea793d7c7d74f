/*
 * Shows the contacts read from the database as a searchable table that refreshes itself while
 * visible. A load runs as a background task and hands its rows to the model; the search field and
 * the switch hand it their filter. Either way the model emits rowsChanged(), and showRows() then
 * updates the badge and picks the table or one of three explanatory pages. So no other method
 * touches the visible page, and a new source of change needs only to go through the model.
 */
#include "ui/settings/RegistrationsPane.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Log.h"
#include "services/database/DatabaseService.h"
#include "ui/common/Badge.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/ListTable.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SearchLine.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/operations/ColumnWidths.h"
#include "ui/settings/RegistrationRows.h"
#include "ui/settings/RegistrationsDelegate.h"
#include "ui/settings/RegistrationsModel.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

// Points as pixels at the desktop's 96 dpi. Code fits a photo code, Kiosk a kiosk id, Time
// "12:59 PM", Status the "Retrying" badge; the contact column takes what is left.
constexpr int pt(int points) { return points * 4 / 3; }
// One pair per column, in the order of RegistrationsModel::Column; a column added there needs its
// pair at the same place here. pt() works in whole numbers and drops the fraction: pt(90) is 120,
// pt(70) is 280 / 3 = 93.
const ColumnWidths kColumns{{pt(90), pt(130)}, {pt(160), pt(160)}, {pt(70), pt(110)}, {pt(60), pt(70)}, {pt(80), pt(90)}};

// A free function has no tr() of its own; the pane's puts the text in the pane's translation
// context.
BadgeContent pendingBadgeContent(std::size_t count) {
    return {RegistrationsPane::tr("%1 pending").arg(count), {}, {TextTone::orange, 0.15}};
}

}  // namespace

// context.tasks is dereferenced, so it must not be null here.
RegistrationsPane::RegistrationsPane(const PaneContext& context, QWidget* parent)
    : RegistrationsPane(context.services.database, *context.tasks, parent) {}

// The model comes first because buildTable() attaches it. showRows() comes last because it uses
// the badge, the database and the pages, and it sets the state seen before the first load. `tasks`
// is kept by reference and must outlive the pane.
RegistrationsPane::RegistrationsPane(std::shared_ptr<DatabaseService> database, BackgroundTask& tasks, QWidget* parent)
    : QWidget(parent), database_(std::move(database)), tasks_(tasks) {
    setObjectName("RegistrationsPane");
    setWindowTitle(tr("Registrations"));
    model_ = new RegistrationsModel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildSearchBar());
    layout->addWidget(horizontalDivider(this));

    table_ = buildTable();
    databaseUnavailable_ = new ContentUnavailable(
        "externaldrive.badge.xmark", tr("Database Unavailable"),
        tr("The database isn't ready. Check that the Kiosk folder is configured in Settings."), this);
    databaseUnavailable_->setObjectName("databaseUnavailable");
    noRegistrations_ = new ContentUnavailable("person.text.rectangle", tr("No Registrations"),
                                              tr("No customer data has been submitted yet."), this);
    noRegistrations_->setObjectName("noRegistrations");
    noMatches_ = new ContentUnavailable("person.text.rectangle", tr("No Registrations"), tr("No rows match your filter."), this);
    noMatches_->setObjectName("noMatches");
    content_ = new QStackedWidget(this);
    content_->setObjectName("content");
    // The cast gives the braced list one element type: table_ is a QTableView*, the others are
    // QWidget*, and the loop could not deduce a type from the mix.
    for (QWidget* page : {static_cast<QWidget*>(table_), databaseUnavailable_, noRegistrations_, noMatches_}) {
        content_->addWidget(page);
    }
    layout->addWidget(content_, 1);

    reloadTimer_ = new QTimer(this);
    reloadTimer_->setObjectName("reloadTimer");
    reloadTimer_->setInterval(kReloadInterval);
    connect(reloadTimer_, &QTimer::timeout, this, &RegistrationsPane::loadContacts);
    connect(model_, &RegistrationsModel::rowsChanged, this, &RegistrationsPane::showRows);
    showRows();
}

RegistrationsPane::~RegistrationsPane() = default;

QWidget* RegistrationsPane::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 12);
    row->addWidget(paneTitleLabel(tr("Registrations"), header));

    pendingBadge_ = new Badge(pendingBadgeContent(0), header);
    pendingBadge_->setObjectName("pendingBadge");
    // Hidden until showRows() counts at least one pending row.
    pendingBadge_->setVisible(false);
    row->addWidget(pendingBadge_);
    row->addStretch(1);

    pendingOnly_ = new QCheckBox(tr("Pending only"), header);
    pendingOnly_->setObjectName("pendingOnlySwitch");
    QFont small = pendingOnly_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    pendingOnly_->setFont(small);
    connect(pendingOnly_, &QCheckBox::toggled, this, &RegistrationsPane::applyFilter);
    row->addWidget(pendingOnly_);

    auto* refresh = refreshButton(header);
    connect(refresh, &QToolButton::clicked, this, &RegistrationsPane::loadContacts);
    row->addWidget(refresh);
    return header;
}

QWidget* RegistrationsPane::buildSearchBar() {
    const SearchLine line = makeSearchLine(tr("Search by code, email, or phone\u2026"), this);
    line.bar->layout()->setContentsMargins(24, 4, 24, 8);
    searchField_ = line.field;
    clearButton_ = line.clear;
    // textChanged also fires when the text is changed by code, so the clear button below refilters
    // through this connection and needs no call of its own.
    connect(searchField_, &QLineEdit::textChanged, this, &RegistrationsPane::applyFilter);
    connect(clearButton_, &QToolButton::clicked, searchField_, &QLineEdit::clear);
    return line.bar;
}

QTableView* RegistrationsPane::buildTable() {
    auto* table = new QTableView(this);
    table->setObjectName("registrationsTable");
    table->setAccessibleName(tr("Registrations"));
    table->setModel(model_);
    // The view doesn't take ownership of its delegate; the table as parent deletes it.
    table->setItemDelegate(new RegistrationsDelegate(table));
    makeReadOnlyList(*table);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for all rows, so the view need not ask the delegate for each row's size
    // after a reload.
    table->verticalHeader()->setDefaultSectionSize(RegistrationsDelegate::rowHeight(table->font()));

    QHeaderView* header = table->horizontalHeader();
    QFont headerFont = header->font();
    headerFont.setPointSizeF(headerFont.pointSizeF() * 0.85);
    headerFont.setBold(true);
    header->setFont(headerFont);
    QPalette headerColours = header->palette();
    headerColours.setColor(QPalette::ButtonText, toneColor(TextTone::secondary, headerColours));
    header->setPalette(headerColours);
    applyColumnWidths(*header, kColumns, RegistrationsModel::contact);
    return table;
}

void RegistrationsPane::setReloadInterval(std::chrono::milliseconds interval) { reloadTimer_->setInterval(interval); }

// Loads at once, since the timer's first tick comes a whole interval later.
void RegistrationsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadContacts();
    reloadTimer_->start();
}

// Stops further loads only; one already running may still deliver its rows to the hidden pane.
void RegistrationsPane::hideEvent(QHideEvent* event) {
    reloadTimer_->stop();
    QWidget::hideEvent(event);
}

void RegistrationsPane::loadContacts() {
    if (!database_) return;
    // Stays true until the newest load answers, whether it succeeded or failed.
    loading_ = true;
    // A load that ends after a newer one started is dropped: the newest request wins.
    tasks_.runLatest(
        this, generation_,
        [database = database_]() -> std::optional<std::vector<ContactSummary>> {
            // The task holds its own share of the database and doesn't touch the pane. An
            // exception becomes nullopt, which keeps a failed read apart from a successful one
            // that found no contacts.
            try {
                return database->recentContacts(kContactLimit);
            } catch (const std::exception& error) {
                logError("UI registrations could not be read", error.what());
                return std::nullopt;
            }
        },
        [this](std::optional<std::vector<ContactSummary>> contacts) {
            loading_ = false;
            // After a failed read the rows of the last good load stay on screen; an empty but
            // valid result does clear them.
            if (contacts) model_->setRows(std::move(*contacts));
        });
}

// Reads both controls whichever of them changed, so the model gets the whole filter each time.
// Both must exist by then: nothing may toggle the switch while the header is being built, as the
// search field is made after it.
void RegistrationsPane::applyFilter() {
    model_->setFilter(searchField_->text(), pendingOnly_->isChecked());
}

// The badge counts over all loaded rows, not the shown ones: with 12 rows, 3 of them pending, and
// a search that matches none, it still says "3 pending" above the "no rows match" page.
void RegistrationsPane::showRows() {
    const std::size_t pending = pendingCount(model_->rows());
    pendingBadge_->setContent(pendingBadgeContent(pending));
    pendingBadge_->setVisible(pending > 0);
    // Asked first, because without a database the model is empty too and the pane would otherwise
    // claim that there are no registrations.
    if (!database_) {
        content_->setCurrentWidget(databaseUnavailable_);
    } else if (model_->shown().empty()) {
        content_->setCurrentWidget(model_->rows().empty() ? noRegistrations_ : noMatches_);
    } else {
        content_->setCurrentWidget(table_);
    }
}

}  // namespace mevo
