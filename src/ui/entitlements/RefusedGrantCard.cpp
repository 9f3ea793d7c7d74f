/*
 * Draws one refused sale as a shaded card: what was sold, why it was refused, when it is tried
 * again, its ids and a Remove button. The constructor turns the grant into text once and keeps no
 * grant, so a changed grant or a later time needs a new card. nextRetryLine() words the retry time
 * from the moment passed in and doesn't read a clock. The card removes nothing itself; the button
 * only calls the function it was given.
 */
#include "ui/entitlements/RefusedGrantCard.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/cloud/EntitlementRules.h"
#include "services/cloud/EntitlementService.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

QDateTime localTime(Clock::TimePoint time) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

QLabel* plainLine(const QString& text, QWidget* parent, bool secondary) {
    auto* label = new QLabel(text, parent);
    // QLabel otherwise guesses the format, and a text that looks like markup would be rendered
    // instead of shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (secondary) setTone(*label, TextTone::secondary);
    return label;
}

}  // namespace

QString nextRetryLine(const std::optional<Clock::TimePoint>& date, Clock::TimePoint now, const QLocale& locale) {
    if (!date) return {};
    // A time already reached, the present moment included, would read oddly as "after", so it gets
    // the vague wording.
    if (*date <= now) return "Tries again by itself within the next few minutes.";
    const QDateTime when = localTime(*date);
    // Compares local calendar days, not the time between: at 23:50 a retry due at 00:20 is only 30
    // minutes off but already gets the weekday.
    if (when.date() == localTime(now).date()) {
        return "Tries again by itself after " + locale.toString(when.time(), QLocale::ShortFormat) + ".";
    }
    // Weekday, hour and minutes; the AM/PM mark only where the locale's times carry one.
    const bool twelveHour = locale.timeFormat(QLocale::ShortFormat).contains("a", Qt::CaseInsensitive);
    // Twenty past midnight on a Tuesday reads "Tue 12:20 AM" or "Tue 00:20" in English.
    return "Tries again by itself after " + locale.toString(when, twelveHour ? "ddd h:mm AP" : "ddd HH:mm") + ".";
}

RefusedGrantCard::RefusedGrantCard(const EntitlementGrant& grant, Clock::TimePoint now, std::function<void()> remove,
                                   QWidget* parent)
    : QFrame(parent) {
    setObjectName("refusedCard");
    setAutoFillBackground(true);
    QPalette shaded = palette();
    QColor fill = shaded.color(QPalette::Button);
    fill.setAlphaF(0.5);
    // The automatic background is painted with the Window role, so the half-transparent button
    // colour has to go there to be seen.
    shaded.setColor(QPalette::Window, fill);
    setPalette(shaded);
    setFrameShape(QFrame::StyledPanel);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(tintedSymbol("exclamationmark.octagon.fill", toneColor(TextTone::red, palette()), 18));
    row->addWidget(symbol, 0, Qt::AlignTop);

    const QString sale = QString::fromStdString(entitlement_rules::saleDescription(grant));
    const QString code = QString::fromStdString(grant.code);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* title = plainLine(sale + " \u2014 photo code " + code, this, false);
    title->setObjectName("refusedSale");
    lines->addWidget(title);
    auto* why = plainLine(QString::fromStdString(EntitlementService::refusalExplanation(grant.refusal.value_or(""))),
                          this, true);
    why->setObjectName("refusedExplanation");
    lines->addWidget(why);
    const QString retry = nextRetryLine(entitlement_rules::nextRetryDate(grant), now);
    // Without a retry date the line is left out, so no empty label takes up room.
    if (!retry.isEmpty()) {
        auto* when = plainLine(retry, this, true);
        when->setObjectName("refusedNextRetry");
        lines->addWidget(when);
    }
    auto* ids = plainLine(
        QString::fromStdString("Account " + grant.account + " \u00b7 sale " + grant.ledgroId), this, true);
    ids->setObjectName("refusedIds");
    QFont small = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Sized from the card's font, not the fixed font's own: at 10 points the ids get 8.5.
    small.setPointSizeF(font().pointSizeF() * 0.85);
    ids->setFont(small);
    ids->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(ids);
    row->addLayout(lines, 1);

    auto* removeButton = new QPushButton("Remove", this);
    removeButton->setObjectName("removeSaleButton");
    // Several cards may be shown, each with a button reading "Remove"; the sale and code tell them
    // apart for a screen reader.
    removeButton->setAccessibleName("Remove " + sale + " for photo code " + code);
    row->addWidget(removeButton, 0, Qt::AlignVCenter);
    // The function is moved into the connection and lives as long as the card does.
    connect(removeButton, &QPushButton::clicked, this, [remove = std::move(remove)] { remove(); });
}

}  // namespace mevo
