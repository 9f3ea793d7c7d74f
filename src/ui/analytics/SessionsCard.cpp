/*
 * Holds two cards of session figures. SessionsCard turns an optional summary into wrapping tiles
 * and falls back to a note when there is nothing to show, rebuilding its tiles on each call.
 * EmailInsightCard works the other way: it builds a fixed grid of empty labels once, comparing
 * sessions with and without an email, and setInsight() only replaces their texts. Neither loads
 * anything itself; the figures are passed in.
 */
#include "ui/analytics/SessionsCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <array>

#include "models/AnalyticsTiles.h"
#include "models/PricingRecord.h"
#include "ui/analytics/AnalyticsWidgets.h"
#include "ui/analytics/StatTile.h"
#include "ui/common/FlowLayout.h"
#include "ui/common/PaneWidgets.h"

namespace mevo {

SessionsCard::SessionsCard(QWidget* parent) : QWidget(parent) {
    setObjectName("SessionsCard");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);
    empty_ = secondaryNote(tr("No session data"), 60, pages_);
    empty_->setObjectName("sessionsEmpty");
    pages_->addWidget(empty_);
    tilesPage_ = new QWidget(pages_);
    // The tiles wrap onto a second line in a narrow window instead of running off its edge.
    tiles_ = new FlowLayout(tilesPage_, 32, 12);
    pages_->addWidget(tilesPage_);
    // Starts on the note, and must follow the creation of both pages and the tile layout that
    // setSessions() uses.
    setSessions(std::nullopt);
}

void SessionsCard::setSessions(const std::optional<SessionSummary>& sessions) {
    // Cleared before anything else, so new tiles do not line up behind the old ones and none are
    // kept when the summary is missing.
    clearLayout(*tiles_);
    const auto tiles = sessions ? statistics::sessionTiles(*sessions) : std::vector<statistics::StatTile>{};
    // Covers both a missing summary and a summary that yields no tiles.
    if (tiles.empty()) {
        pages_->setCurrentWidget(empty_);
        return;
    }
    for (const auto& tile : tiles) tiles_->addWidget(statRow(tile, tilesPage_));
    pages_->setCurrentWidget(tilesPage_);
}

EmailInsightCard::EmailInsightCard(QWidget* parent) : QWidget(parent) {
    setObjectName("EmailInsightCard");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(8);
    // Each header is paired with its fixed width in pixels.
    const std::array<std::pair<const char*, int>, 3> headers{
        {{QT_TR_NOOP("Sessions"), 70}, {QT_TR_NOOP("Purchased"), 80}, {QT_TR_NOOP("Avg Order"), 80}}};
    auto* corner = new QWidget(this);
    // An empty cell above the row names that keeps their column at least 120 px wide.
    corner->setFixedWidth(120);
    grid->addWidget(corner, 0, 0);
    for (int column = 0; column < 3; ++column) {
        auto* header = new QLabel(tr(headers[static_cast<std::size_t>(column)].first), this);
        header->setFixedWidth(headers[static_cast<std::size_t>(column)].second);
        header->setAlignment(Qt::AlignCenter);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        setFigureTone(*header, TextTone::secondary);
        grid->addWidget(header, 0, column + 1);
    }
    // Takes grid row 1 across all four columns, which is why the figure rows below start at row +
    // 2.
    grid->addWidget(horizontalDivider(this), 1, 0, 1, 4);
    const std::array<const char*, 2> rowNames{QT_TR_NOOP("With Email"), QT_TR_NOOP("No Email")};
    for (int row = 0; row < 2; ++row) {
        auto* label = new QLabel(tr(rowNames[static_cast<std::size_t>(row)]), this);
        QFont font = label->font();
        font.setBold(row == 0);
        label->setFont(font);
        grid->addWidget(label, row + 2, 0);
        for (int column = 0; column < 3; ++column) {
            auto* figure = new QLabel(this);
            // Names count columns from 0: the average order without an email is "noEmailFigure2".
            figure->setObjectName(QStringLiteral("%1Figure%2").arg(row == 0 ? "withEmail" : "noEmail").arg(column));
            figure->setAlignment(Qt::AlignCenter);
            // Purchases and average order with an email are green by position, whatever their
            // values are; the session count stays in the primary tone.
            setFigureTone(*figure, row == 0 && column > 0 ? TextTone::green : TextTone::primary);
            grid->addWidget(figure, row + 2, column + 1);
            figures_[row][column] = figure;
        }
    }
    // Column 4 holds nothing and takes the leftover width, so the grid stays packed at the leading
    // edge.
    grid->setColumnStretch(4, 1);
}

// The first index is the row, 0 with and 1 without an email; the second is the column in header
// order. The labels stay blank until the first call.
void EmailInsightCard::setInsight(const EmailInsight& insight) {
    figures_[0][0]->setText(QString::number(insight.withEmailSessions));
    figures_[0][1]->setText(QString::number(insight.withEmailPurchased));
    figures_[0][2]->setText(QString::fromStdString(pricing::moneyText(insight.withEmailAvgOrder)));
    figures_[1][0]->setText(QString::number(insight.noEmailSessions));
    figures_[1][1]->setText(QString::number(insight.noEmailPurchased));
    figures_[1][2]->setText(QString::fromStdString(pricing::moneyText(insight.noEmailAvgOrder)));
}

}  // namespace mevo
