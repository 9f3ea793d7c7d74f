/*
 * Draws the conversion funnel as one labelled bar and count per stage, with a warning line for
 * abandoned checkouts. The kStages table drives both halves of the card: the constructor builds a
 * row per entry, and setFunnel() walks the same entries to read each count from the funnel and
 * hand it to the matching FunnelBar. Each bar works out its width when painted, so it follows a
 * resize without a new setCount(). Without a funnel the stack shows a note instead.
 */
#include "ui/analytics/FunnelCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "ui/analytics/AnalyticsWidgets.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

// The member pointer says which funnel count a stage shows, so one loop can fill the whole card.
struct StageSpec {
    const char* label;
    const char* objectName;
    TextTone tone;
    std::int64_t ConversionFunnel::*count;
};
// The order here is the order on screen and also the index into stages_.
constexpr std::array<StageSpec, 5> kStages{{
    {QT_TRANSLATE_NOOP("FunnelCard", "Searches"), "searchesStage", TextTone::blue, &ConversionFunnel::searches},
    {QT_TRANSLATE_NOOP("FunnelCard", "Image Views"), "imageViewsStage", TextTone::indigo, &ConversionFunnel::imageViews},
    {QT_TRANSLATE_NOOP("FunnelCard", "Add to Cart"), "addToCartStage", TextTone::orange, &ConversionFunnel::addToCarts},
    {QT_TRANSLATE_NOOP("FunnelCard", "Start Checkout"), "startCheckoutStage", TextTone::pink,
     &ConversionFunnel::checkoutStarts},
    {QT_TRANSLATE_NOOP("FunnelCard", "Complete"), "completeStage", TextTone::green, &ConversionFunnel::checkoutCompletes},
}};

}  // namespace

FunnelBar::FunnelBar(TextTone tone, QWidget* parent) : QWidget(parent), tone_(tone) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(kMinimumWidth);
    setProperty("tone", QString::fromLatin1(toneName(tone)));
    // Named by its step: a role-less bar is skipped by screen readers.
    setAccessibleTextRole(*this, QAccessible::StaticText);
}

void FunnelBar::setCount(std::int64_t count, std::int64_t base) {
    count_ = count;
    // A base of at least 1 keeps filledWidth() from dividing by zero.
    base_ = std::max<std::int64_t>(base, 1);
    update();
}

int FunnelBar::filledWidth() const {
    const double share = static_cast<double>(width()) * static_cast<double>(count_) / static_cast<double>(base_);
    // On a 200 px strip, 30 of 120 gives 50 px, 0 gives the 4 px minimum and 150 of 120 is cut
    // from 250 to 200 px. The upper bound is raised to the minimum as well, because std::clamp
    // needs low not above high and the strip may be narrower than 4 px.
    return static_cast<int>(std::clamp(share, static_cast<double>(kMinimumWidth), static_cast<double>(std::max(width(), kMinimumWidth))));
}

void FunnelBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Looked up at each paint, so the bar takes on a changed palette.
    painter.setBrush(toneColor(tone_, palette()));
    painter.drawRoundedRect(QRectF(0, 0, filledWidth(), height()), 4, 4);
}

FunnelCard::FunnelCard(QWidget* parent) : QWidget(parent) {
    setObjectName("FunnelCard");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);

    empty_ = secondaryNote(tr("No funnel data"), 100, pages_);
    empty_->setObjectName("funnelEmpty");
    pages_->addWidget(empty_);

    stagesPage_ = new QWidget(pages_);
    auto* column = new QVBoxLayout(stagesPage_);
    column->setSpacing(8);
    for (const auto& spec : kStages) {
        auto* row = new QHBoxLayout();
        row->setSpacing(12);
        auto* label = new QLabel(tr(spec.label), stagesPage_);
        label->setFixedWidth(120);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setFigureTone(*label, TextTone::secondary);
        auto* bar = new FunnelBar(spec.tone, stagesPage_);
        bar->setObjectName(spec.objectName);
        bar->setAccessibleName(label->text());
        auto* count = new QLabel(stagesPage_);
        count->setObjectName(QString::fromLatin1(spec.objectName) + "Count");
        count->setFixedWidth(50);
        QFont bold = count->font();
        bold.setBold(true);
        count->setFont(bold);
        row->addWidget(label);
        row->addWidget(bar, 1);
        row->addWidget(count);
        column->addLayout(row);
        // Pushed in kStages order, which setFunnel() relies on when it indexes both with one
        // counter.
        stages_.push_back({bar, count});
    }
    abandoned_ = new QWidget(stagesPage_);
    abandoned_->setObjectName("abandonedCheckouts");
    auto* warning = new QHBoxLayout(abandoned_);
    warning->setContentsMargins(0, 4, 0, 0);
    auto* symbol = new QLabel(abandoned_);
    symbol->setPixmap(symbolIcon("exclamationmark.triangle").pixmap(16, 16));
    abandonedText_ = new QLabel(abandoned_);
    abandonedText_->setObjectName("abandonedText");
    setFigureTone(*abandonedText_, TextTone::orange);
    warning->addWidget(symbol);
    warning->addWidget(abandonedText_);
    warning->addStretch(1);
    column->addWidget(abandoned_);
    pages_->addWidget(stagesPage_);
    // Comes last because it needs the stack and the note to exist; the card starts out on the
    // note.
    setFunnel(std::nullopt);
}

void FunnelCard::setFunnel(const std::optional<ConversionFunnel>& funnel) {
    if (!funnel) {
        // The stage page keeps its old figures while hidden; the next funnel overwrites them
        // before that page returns.
        pages_->setCurrentWidget(empty_);
        return;
    }
    // Every stage is measured against the searches, not against the stage before it: with 40
    // searches, 10 completed checkouts fill a quarter of the strip. With no searches the base is
    // 1, so a stage with any count fills its strip.
    const std::int64_t base = std::max<std::int64_t>(funnel->searches, 1);
    for (std::size_t index = 0; index < kStages.size(); ++index) {
        const std::int64_t count = (*funnel).*(kStages[index].count);
        stages_[index].bar->setCount(count, base);
        stages_[index].count->setText(QString::number(count));
    }
    abandoned_->setVisible(funnel->checkoutAbandons > 0);
    abandonedText_->setText(tr("Abandoned checkouts: %1").arg(funnel->checkoutAbandons));
    pages_->setCurrentWidget(stagesPage_);
}

}  // namespace mevo
