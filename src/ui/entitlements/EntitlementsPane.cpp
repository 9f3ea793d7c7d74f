/*
 * Shows the entitlement queue and the till key, and lets the user retry, remove a refused sale or
 * store a key. Data takes one path: load() reads a snapshot in a background job, and apply() puts
 * it into the widgets on the pane. Actions run as jobs too and end in another load() instead of
 * editing the widgets themselves. Between loads the pane keeps only the account, the pending count
 * and the retrying flag, which storeKey() and showRetryButton() use. Without a service or a task
 * runner, loads and actions do nothing.
 */
#include "ui/entitlements/EntitlementsPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include "services/cloud/EntitlementRules.h"
#include "services/cloud/EntitlementService.h"
#include "state/AppSettings.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/Badge.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/entitlements/EntitlementTables.h"
#include "ui/entitlements/RefusedGrantCard.h"
#include "ui/entitlements/TillKeySection.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

constexpr int kReloadMs = 5000;

BadgeContent countBadge(std::size_t count, TextTone tone) {
    return {QString::number(count), {}, {.tone = tone, .fillOpacity = 0.2}};
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(scaledFont(label->font(), 1.15, QFont::Bold));
    markAsHeading(*label);
    return label;
}

// A section heading with its count badge beside it.
QHBoxLayout* headingRow(const QString& title, Badge*& badge, const char* badgeName, BadgeContent content,
                        QWidget* parent) {
    // The layout has no parent yet; the layout it is added to takes it over. The badge goes back
    // through the reference because apply() changes its count later.
    auto* row = new QHBoxLayout;
    row->addWidget(heading(title, parent));
    badge = new Badge(std::move(content), parent);
    badge->setObjectName(badgeName);
    row->addWidget(badge);
    row->addStretch(1);
    return row;
}

}  // namespace

EntitlementsPane::EntitlementsPane(const PaneContext& context, QWidget* parent)
    : QWidget(parent),
      service_(context.services.entitlements),
      settings_(context.services.settings),
      model_(context.model),
      tasks_(context.tasks),
      dialogs_(context.dialogs) {
    setObjectName("EntitlementsPane");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 24, 24, 24);
    header->addWidget(paneTitleLabel("Entitlements", this));
    header->addStretch(1);
    // Made before buildSections(), which ends in apply() and so already sets this button's text
    // and enabled state.
    retryButton_ = new QPushButton(symbolIcon("arrow.clockwise"), "Retry Pending", this);
    retryButton_->setObjectName("retryButton");
    retryButton_->setToolTip("Attempt to send all queued grants now, including any Galvora refused");
    header->addWidget(retryButton_);
    layout->addLayout(header);
    layout->addWidget(horizontalDivider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(tr("Entitlements"));
    // The content follows the width of the scroll area, so wrapping text and stretched table
    // columns fit the pane; only the height scrolls past it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    buildSections(column);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    connect(retryButton_, &QPushButton::clicked, this, &EntitlementsPane::retryPending);
    // Only the interval is set here. showEvent() starts the timer, so a pane that has not been
    // shown asks the service for nothing.
    reload_.setInterval(kReloadMs);
    connect(&reload_, &QTimer::timeout, this, &EntitlementsPane::load);
    showRetryButton();
}

void EntitlementsPane::buildSections(QVBoxLayout* column) {
    // Needs a column already installed on its widget; that widget becomes the parent of the
    // sections.
    QWidget* content = column->parentWidget();
    auto* till = new QVBoxLayout;
    till->setSpacing(8);
    till->addWidget(heading("Till Key", content));
    // The checks capture the shared pointers themselves and cope with a missing one: without a
    // service no key is well formed, without settings the prefix is empty. Storing goes through
    // the pane, which knows the account the key belongs to.
    tillKey_ = new TillKeySection(
        {.isWellFormed = [service = service_](const std::string& text) {
             return service && service->isWellFormedTillKey(text);
         },
         .prefix = [settings = settings_] { return settings ? settings->tillKeyPrefix() : std::string(); },
         .store = [this](const std::string& key, std::function<void(bool)> done) { storeKey(key, std::move(done)); }},
        content);
    till->addWidget(tillKey_);
    column->addLayout(till);

    // Badge, text and cards share one widget, so apply() can show or hide the whole section with a
    // single call.
    attention_ = new QWidget(content);
    attention_->setObjectName("needsAttention");
    auto* attention = new QVBoxLayout(attention_);
    attention->setContentsMargins(0, 0, 0, 0);
    attention->setSpacing(8);
    attention->addLayout(headingRow("Needs Attention", attentionBadge_, "attentionBadge",
                                    countBadge(0, TextTone::red), attention_));
    attention->addWidget(secondaryText("attentionText",
                                       "Galvora didn't accept these, so nothing has reached the customer yet. Mevo "
                                       "tries them again by itself, and they all send as soon as one goes through. "
                                       "Press Retry Pending to try now.",
                                       attention_));
    cards_ = new QVBoxLayout;
    cards_->setSpacing(8);
    attention->addLayout(cards_);
    attention_->hide();
    column->addWidget(attention_);

    auto* pending = new QVBoxLayout;
    pending->setSpacing(8);
    pending->addLayout(headingRow("Pending", pendingBadge_, "pendingBadge", countBadge(0, TextTone::orange), content));
    nothingWaiting_ = new QWidget(content);
    auto* nothing = new QHBoxLayout(nothingWaiting_);
    nothing->setContentsMargins(0, 8, 0, 8);
    auto* check = new QLabel(nothingWaiting_);
    check->setPixmap(tintedSymbol("checkmark.circle.fill", toneColor(TextTone::green, palette()), 16));
    nothing->addWidget(check);
    // The line takes the row's width: a wrapping label given only its hint folds into a column.
    nothing->addWidget(secondaryText("nothingWaitingText", "Nothing waiting to send.", nothingWaiting_), 1);
    pending->addWidget(nothingWaiting_);
    // The pane is the parent only until grantTable() passes the model on to the table.
    pendingModel_ = new PendingGrantsModel(this);
    pendingTable_ = grantTable(pendingModel_, {200}, content);
    pendingTable_->setObjectName("pendingTable");
    pendingTable_->setAccessibleName(tr("Pending"));
    pending->addWidget(pendingTable_);
    column->addLayout(pending);

    auto* sent = new QVBoxLayout;
    sent->setSpacing(8);
    sent->addLayout(headingRow("Sent", sentBadge_, "sentBadge", countBadge(0, TextTone::secondary), content));
    nothingSent_ = secondaryText("nothingSentText", "No entitlements sent yet this session.", content);
    nothingSent_->setContentsMargins(0, 8, 0, 8);
    sent->addWidget(nothingSent_);
    sentModel_ = new SentGrantsModel(this);
    sentTable_ = grantTable(sentModel_, {200, 190, 160}, content);
    sentTable_->setObjectName("sentTable");
    sentTable_->setAccessibleName(tr("Sent"));
    sent->addWidget(sentTable_);
    column->addLayout(sent);

    // Puts the empty state in place before the first load answers: tables hidden, the "nothing"
    // lines shown, retry disabled. It touches the widgets of all sections, so it has to stay last.
    apply({});
}

void EntitlementsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The timer first fires a whole interval after its start, so without this call the pane would
    // show old content for 5 s.
    load();
    reload_.start();
}

void EntitlementsPane::hideEvent(QHideEvent* event) {
    reload_.stop();
    QWidget::hideEvent(event);
}

void EntitlementsPane::load() {
    if (!service_ || !tasks_) return;
    // The job captures the service, not the pane: it runs off the UI thread, and the shared
    // pointer keeps the service alive until it ends. Widgets are touched only in the second
    // function, through apply().
    tasks_->runLatest(
        this, loads_,
        [service = service_] {
            EntitlementsSnapshot snapshot;
            snapshot.pending = service->loadPending();
            snapshot.history = service->loadSentHistory();
            snapshot.account = service->activeAccount();
            // A till key is stored per account, so with no active account savedKey stays empty and
            // the section shows none.
            if (snapshot.account) snapshot.savedKey = service->storedTillKey(*snapshot.account);
            return snapshot;
        },
        [this](EntitlementsSnapshot snapshot) { apply(std::move(snapshot)); });
}

void EntitlementsPane::apply(EntitlementsSnapshot snapshot) {
    // Kept for storeKey(), which stores a key for the account last shown here.
    account_ = snapshot.account;
    // Counts refused grants as well, since a retry sends them too. With 3 pending, 1 of them
    // refused, the badges read 1 and 2, and the button stays enabled even when the refused one is
    // all that is left.
    pendingCount_ = snapshot.pending.size();
    std::vector<EntitlementGrant> waiting;
    std::vector<EntitlementGrant> refused;
    for (auto& grant : snapshot.pending) (grant.refusal ? refused : waiting).push_back(std::move(grant));

    const bool hasKey = !snapshot.savedKey.empty();
    // The widget gets only the masked form and whether a key exists; the key itself stays in the
    // snapshot and goes with it.
    const QString masked = service_ && hasKey ? QString::fromStdString(service_->maskedTillKey(snapshot.savedKey)) : QString();
    tillKey_->showState(snapshot.account, hasKey, masked);

    // Cards are few and rebuilt whole: each holds its own grant for "Remove".
    while (auto* item = cards_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // One time for all cards, so that they agree on what counts as past or today. The model's
    // clock goes first, the system clock stands in without a model.
    const auto now = model_ ? model_->now() : systemClock()->now();
    for (const auto& grant : refused) {
        // Asked once the click is over: a load during the dialog replaces the cards, this
        // one's button included.
        cards_->addWidget(new RefusedGrantCard(
            grant, now,
            [this, grant] { QMetaObject::invokeMethod(this, [this, grant] { confirmRemoval(grant); }, Qt::QueuedConnection); },
            attention_));
    }
    attentionBadge_->setContent(countBadge(refused.size(), TextTone::red));
    attention_->setVisible(!refused.empty());

    pendingBadge_->setContent(countBadge(waiting.size(), TextTone::orange));
    pendingBadge_->setVisible(!waiting.empty());
    nothingWaiting_->setVisible(waiting.empty());
    pendingTable_->setVisible(!waiting.empty());
    // Moves the vector away, so the badge and visibility lines above must read it first. The
    // height is fitted after, because it asks the model for its new row count.
    pendingModel_->setGrants(std::move(waiting));
    fitTableHeight(pendingTable_);

    sentBadge_->setContent(countBadge(snapshot.history.size(), TextTone::secondary));
    nothingSent_->setVisible(snapshot.history.empty());
    sentTable_->setVisible(!snapshot.history.empty());
    // Same order as for the pending table: read the history, move it, then fit the height.
    sentModel_->setHistory(std::move(snapshot.history));
    fitTableHeight(sentTable_);
    showRetryButton();
    Q_EMIT loaded();
}

void EntitlementsPane::showRetryButton() {
    retryButton_->setText(retrying_ ? "Retrying\u2026" : "Retry Pending");
    // Disabled during a retry, so a second click can't start another, and when the last snapshot
    // had nothing pending.
    retryButton_->setEnabled(!retrying_ && pendingCount_ > 0);
}

void EntitlementsPane::retryPending() {
    // The flag is tested here as well as on the button, because this method is public and can be
    // called without a click.
    if (!service_ || !tasks_ || retrying_) return;
    retrying_ = true;
    showRetryButton();
    // The pass runs on the service's own thread; this job only waits for it (and for the
    // one more pass it asks for when a pass is already running).
    tasks_->run(
        this,
        [service = service_] {
            service->retryPending();
            service->waitIdle();
        },
        [this] { retried(); }, [this](const QString&) { retried(); });
}

void EntitlementsPane::retried() {
    // Cleared before the button is refreshed, which would otherwise stay disabled. load() answers
    // later, so until then the button goes by the count of the previous snapshot.
    retrying_ = false;
    load();
    showRetryButton();
}

// The reference must outlive the dialog, during which a load may delete the card. It does, because
// the queued call made in apply() holds its own copy of the grant.
void EntitlementsPane::confirmRemoval(const EntitlementGrant& grant) {
    if (!dialogs_ || !service_ || !tasks_) return;
    const QString sale = QString::fromStdString(entitlement_rules::saleDescription(grant));
    MessageRequest request{.icon = QMessageBox::Warning,
                           .title = "Remove this sale?",
                           .text = sale + " for photo code " + QString::fromStdString(grant.code) +
                                   " won't reach Galvora. The customer won't see it online.",
                           .buttons = {{"Remove Sale", QMessageBox::DestructiveRole}, {"Keep", QMessageBox::RejectRole}}};
    // The answer is compared as the button's text, so this string and the one in the request must
    // change together. Any other answer keeps the sale.
    if (dialogs_->message(alertParent(this), request) != "Remove Sale") return;
    // Only the id goes into the job. The pane reloads after a failure too, so it shows what the
    // queue really holds.
    tasks_->run(
        this, [service = service_, id = grant.ledgroId] { service->removePending(id); }, [this] { load(); },
        [this](const QString&) { load(); });
}

void EntitlementsPane::storeKey(const std::string& key, std::function<void(bool)> done) {
    if (!account_ || !service_ || !tasks_) return;
    // Runs to its end even when the pane goes meanwhile; only the answer is dropped then.
    tasks_->run(
        this, [service = service_, key, account = *account_] { return service->setTillKey(key, account); },
        [this, done](bool stored) {
            done(stored);
            load();
        },
        [this, done](const QString&) {
            // A job that fails is reported like a key that wasn't stored, so the section gets an
            // answer either way.
            done(false);
            load();
        });
}

}  // namespace mevo
