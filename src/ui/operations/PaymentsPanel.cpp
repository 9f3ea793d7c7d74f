/*
 * Lists card payments as rows built from two stored inputs, the payments and whether they are
 * simulated. setPayments and setSimulated each return early when nothing changed and otherwise
 * rebuild all the rows. A click on Approve or Decline changes nothing here: it emits
 * settleRequested with the payment's ref and the wanted status, and the row shows the outcome once
 * a changed list arrives through setPayments.
 */
#include "ui/operations/PaymentsPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/KioskMonitorRules.h"
#include "ui/common/Badge.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/ToneColors.h"

namespace mevo {

namespace mw = monitor_widgets;

namespace {

constexpr mw::RoundedPanel::Look kPanelLook{TextTone::secondary, 0.06, 0.15, 1, 10};

QLabel* detail(const QString& text, TextTone tone, const char* name, QWidget* parent) {
    auto* label = mw::plainLabel(text, parent, name);
    label->setFont(mw::scaledFont(label->font(), 0.75, false, true));
    setTone(*label, tone);
    return label;
}

// Builds one row from left to right: status badge, amount above its details, then the buttons
// where the payment may be settled. Texts are copied out of the payment, so the row does not
// depend on it afterwards; the panel is passed in because its signal is emitted from the buttons.
QWidget* paymentRow(const PaymentSession& payment, bool simulated, PaymentsPanel& panel, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName("paymentRow");
    // The rows share one object name; this property tells which payment a row belongs to.
    row->setProperty("ref", QString::fromStdString(payment.ref));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);

    auto* badgeBox = new QWidget(row);
    // A fixed width makes the amounts start at the same place in each row, however long the status
    // word is. The stretch after the badge keeps it at the left of this box.
    badgeBox->setFixedWidth(80);
    auto* badgeLayout = new QHBoxLayout(badgeBox);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    auto* badge = new Badge(BadgeContent{QString::fromStdString(payment.status).toUpper(), QIcon(),
                                         kiosk_monitor::paymentStatusLook(payment.status)},
                            badgeBox);
    badge->setObjectName("paymentStatus");
    badgeLayout->addWidget(badge);
    badgeLayout->addStretch(1);
    layout->addWidget(badgeBox);

    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* amount = mw::plainLabel(
        QString::fromStdString(kiosk_monitor::paymentAmountLine(payment.amountCents, payment.kioskId)), row,
        "paymentAmount");
    QFont amountFont = mw::scaledFont(amount->font(), 0.95, false, true);
    // Set after scaledFont, which leaves the weight at normal when bold is not asked for.
    amountFont.setWeight(QFont::DemiBold);
    amount->setFont(amountFont);
    text->addWidget(amount);
    auto* details = new QHBoxLayout();
    details->setSpacing(6);
    auto* ref = detail(QString::fromStdString(payment.ref), TextTone::secondary, "paymentRef", row);
    // Lets staff select the reference with the mouse and copy it.
    ref->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->addWidget(ref);
    if (payment.code && !payment.code->empty())
        details->addWidget(
            detail(QStringLiteral("CODE ") + QString::fromStdString(*payment.code), TextTone::secondary, "paymentCode", row));
    // Last digits of "4242" read "…4242".
    if (payment.last4)
        details->addWidget(detail(QStringLiteral("\u2026") + QString::fromStdString(*payment.last4), TextTone::secondary,
                                  "paymentLast4", row));
    // The message takes the rest of the line and is shortened to fit. Without one, a stretch takes
    // that room instead, so the other details stay packed to the left.
    if (payment.message && !payment.message->empty()) {
        auto* message = new ElidedLabel(QString::fromStdString(*payment.message), row);
        message->setObjectName("paymentMessage");
        message->setFont(mw::scaledFont(message->font(), 0.75));
        setTone(*message, TextTone::secondary);
        details->addWidget(message, 1);
    } else {
        details->addStretch(1);
    }
    text->addLayout(details);
    layout->addLayout(text, 1);

    // Only a simulated payment is the operator's to settle: a live one belongs to the card
    // reader, and approving it would complete an order nobody was charged for.
    if (payment.isPending() && simulated) {
        // The click handlers keep their own copy of the ref, because the payment is an element of
        // a list that setPayments replaces.
        const QString paymentRef = QString::fromStdString(payment.ref);
        auto* approve = new QPushButton(PaymentsPanel::tr("Approve"), row);
        approve->setObjectName("approveButton");
        approve->setAccessibleName(PaymentsPanel::tr("Approve payment %1").arg(paymentRef));
        mw::tintButton(*approve, TextTone::green);
        // The panel is the connection's context, and it owns the row through rows_, so the
        // reference held by the handler stays valid for as long as the button exists.
        QObject::connect(approve, &QPushButton::clicked, &panel,
                         [&panel, paymentRef] { Q_EMIT panel.settleRequested(paymentRef, QStringLiteral("paid")); });
        layout->addWidget(approve);
        auto* decline = new QPushButton(PaymentsPanel::tr("Decline"), row);
        decline->setObjectName("declineButton");
        decline->setAccessibleName(PaymentsPanel::tr("Decline payment %1").arg(paymentRef));
        mw::tintButton(*decline, TextTone::red);
        QObject::connect(decline, &QPushButton::clicked, &panel,
                         [&panel, paymentRef] { Q_EMIT panel.settleRequested(paymentRef, QStringLiteral("declined")); });
        layout->addWidget(decline);
    }
    return row;
}

}  // namespace

PaymentsPanel::PaymentsPanel(QWidget* parent) : RoundedPanel(kPanelLook, parent) {
    setObjectName("PaymentsPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* card = new QLabel(this);
    card->setPixmap(mw::tintedSymbol("creditcard", 16, toneColor(TextTone::primary, palette())));
    header->addWidget(card);
    auto* title = mw::plainLabel(tr("Card Payments"), this, "paymentsTitle");
    title->setFont(mw::scaledFont(title->font(), 1.0, true));
    header->addWidget(title);
    simulatorBadge_ = new Badge(BadgeContent{QStringLiteral("SIMULATOR"), QIcon(), BadgeLook{TextTone::orange, 0.2}}, this);
    simulatorBadge_->setObjectName("simulatorBadge");
    header->addWidget(simulatorBadge_);
    header->addStretch(1);
    modeText_ = mw::plainLabel(QString(), this, "paymentsMode");
    modeText_->setFont(mw::scaledFont(modeText_->font(), 0.85));
    setTone(*modeText_, TextTone::secondary);
    header->addWidget(modeText_);
    column->addLayout(header);

    empty_ = mw::plainLabel(tr("No payments yet. Check out on a kiosk and the charge appears here."), this,
                            "paymentsEmpty");
    empty_->setFont(mw::scaledFont(empty_->font(), 0.85));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setContentsMargins(0, 8, 0, 8);
    setTone(*empty_, TextTone::secondary);
    column->addWidget(empty_);
    // The rows live in a container of their own, so rebuilding them leaves the header, the empty
    // text and the notice alone.
    rows_ = new QWidget(this);
    rowLayout_ = new QVBoxLayout(rows_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(0);
    column->addWidget(rows_);
    notice_ = mw::plainLabel(QString(), this, "paymentNotice");
    notice_->setWordWrap(true);
    setTone(*notice_, TextTone::red);
    // Hidden until showNotice is given a text.
    notice_->hide();
    column->addWidget(notice_);
    // Both setters run once here to bring the widgets to a defined state: the empty text shown,
    // the simulator badge hidden and the mode line filled. Their early returns are written to let
    // this first call through.
    setPayments({});
    setSimulated(false);
}

void PaymentsPanel::setPayments(const std::vector<PaymentSession>& payments) {
    // built_ lets the first call pass, although an empty list already equals the initial
    // payments_. Later, an unchanged list keeps the existing row widgets, so a repeated reload
    // does not drop a text selection or a button press in progress.
    if (built_ && payments == payments_) return;
    built_ = true;
    payments_ = payments;
    empty_->setVisible(payments_.empty());
    rebuildRows();
}

void PaymentsPanel::setSimulated(bool simulated) {
    // An empty mode text means no mode has been shown yet, so the first call goes on even when the
    // value equals the stored one.
    if (simulated == simulated_ && !modeText_->text().isEmpty()) return;
    simulated_ = simulated;
    simulatorBadge_->setVisible(simulated);
    modeText_->setText(simulated ? tr("Approve/Decline stand in for Zema Vendrel")
                                 : tr("Live \u2014 charges go to Zema Vendrel"));
    // The rows depend on the mode as well as on the payments: pending ones gain or lose their
    // buttons here, even though the list itself is unchanged.
    rebuildRows();
}

// Discards all rows and builds them anew from payments_ in list order, so payments_ and simulated_
// must both be up to date before the call.
void PaymentsPanel::rebuildRows() {
    // Each row widget is deleted along with its layout item; the buttons and their connections go
    // with the row.
    while (auto* item = rowLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& payment : payments_) rowLayout_->addWidget(paymentRow(payment, simulated_, *this, rows_));
}

// An empty text hides the notice and frees its space. Nothing else in the panel clears it, so a
// notice stays up through later setPayments calls until this is called again.
void PaymentsPanel::showNotice(const QString& text) {
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
}

}  // namespace mevo
