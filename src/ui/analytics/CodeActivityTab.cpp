/*
 * Lists today's top codes and looks up a single code on request. The list arrives from outside
 * through setTopCodes, and the constructor calls it once with nothing so that the tab starts on
 * its empty message. The lookup goes from the field or the button through a background query to
 * showActivity, which rebuilds the tile card above the list. The two paths share no data, so a new
 * list leaves a looked-up card unchanged.
 */
#include "ui/analytics/CodeActivityTab.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "models/AnalyticsTiles.h"
#include "models/StatisticFigures.h"
#include "services/database/DatabaseService.h"
#include "ui/analytics/AnalyticsWidgets.h"
#include "ui/analytics/FigureTable.h"
#include "ui/analytics/StatTile.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/OutsideText.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SymbolIcons.h"

namespace mevo {
namespace {

constexpr int kTilesPerRow = 5;

// One or more orders turn the last figure green; a code that was searched but not ordered stays in
// the secondary tone.
FigureRow codeRow(const CodeSearchCount& code) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {QString::fromStdString(code.code), TextTone::primary, true},
        {QString::number(code.searches), TextTone::primary, false, right},
        {QString::number(code.orders), TextTone::primary, false, right},
        {QString::fromStdString(statistics::wholePercent(code.orders, code.searches)),
         code.orders >= 1 ? TextTone::green : TextTone::secondary, false, right},
    };
}

}  // namespace

CodeActivityTab::CodeActivityTab(AnalyticsSources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    setObjectName("CodeActivityTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(24, 8, 24, 8);
    auto* glass = new QLabel(this);
    glass->setPixmap(symbolIcon("magnifyingglass").pixmap(16, 16));
    field_ = new QLineEdit(this);
    field_->setObjectName("codeLookupField");
    field_->setPlaceholderText(tr("Look up a code..."));
    field_->setFrame(false);
    field_->setAccessibleName(tr("Look up a code"));
    go_ = new QPushButton(tr("Go"), this);
    go_->setObjectName("goButton");
    bar->addWidget(glass);
    bar->addWidget(field_, 1);
    bar->addWidget(go_);
    column->addLayout(bar);
    connect(field_, &QLineEdit::returnPressed, this, &CodeActivityTab::lookUpCode);
    connect(go_, &QPushButton::clicked, this, &CodeActivityTab::lookUpCode);

    card_ = cardBox(QString(), "codeCard", this);
    card_->hide();
    tiles_ = new QGridLayout(card_);
    tiles_->setVerticalSpacing(12);
    auto* cardHolder = new QWidget(this);
    auto* cardHolderLayout = new QVBoxLayout(cardHolder);
    cardHolderLayout->setContentsMargins(24, 24, 24, 24);
    cardHolderLayout->addWidget(card_);
    // The holder is hidden along with the card, because its 24 pixel margins would otherwise leave
    // an empty band above the divider.
    cardHolder->hide();
    column->addWidget(cardHolder);
    column->addWidget(horizontalDivider(this));

    codes_ = new QStackedWidget(this);
    noCodes_ = new ContentUnavailable("barcode", tr("No Code Activity"), tr("No search events recorded today"), codes_);
    noCodes_->setObjectName("noCodeActivity");
    table_ = new FigureTable({{tr("Code"), 0},
                              {tr("Searches"), 80, Qt::AlignRight},
                              {tr("Orders"), 70, Qt::AlignRight},
                              {tr("Conversion"), 80, Qt::AlignRight}},
                             QString(), false, codes_);
    table_->setObjectName("topCodesTable");
    table_->table()->setAccessibleName(tr("Top Codes Today"));
    codes_->addWidget(noCodes_);
    codes_->addWidget(table_);
    column->addWidget(codes_, 1);
    setTopCodes({});
}

void CodeActivityTab::setTopCodes(const std::vector<CodeSearchCount>& codes) {
    std::vector<FigureRow> rows;
    for (const auto& code : codes) {
        // Tested before adding, so the list stops at exactly kTopCodesShown rows and keeps the
        // order it was given.
        if (rows.size() == kTopCodesShown) break;
        rows.push_back(codeRow(code));
    }
    if (rows.empty()) {
        codes_->setCurrentWidget(noCodes_);
        return;
    }
    table_->setRows(std::move(rows));
    codes_->setCurrentWidget(table_);
}

void CodeActivityTab::lookUpCode() {
    if (!sources_.database) return;
    // As typed: codes are stored exactly, so nothing is trimmed or changed in case.
    const std::string code = field_->text().toStdString();
    if (code.empty()) return;
    // lookups_ belongs to this tab alone, so a lookup supersedes only an earlier lookup and not
    // the pane's own loading.
    sources_.tasks->runLatest(
        this, lookups_, [database = sources_.database, code] { return database->codeActivity(code); },
        [this](CodeActivity activity) { showActivity(activity); });
}

void CodeActivityTab::showActivity(const CodeActivity& activity) {
    codeActivity_ = activity;
    // A group box title reads & as a shortcut mark, so a code containing one is escaped to appear
    // as typed.
    card_->setTitle(tr("Code: %1").arg(mnemonicEscaped(QString::fromStdString(activity.code))));
    clearLayout(*tiles_);
    const auto tiles = statistics::codeActivityTiles(activity);
    for (int index = 0; index < static_cast<int>(tiles.size()); ++index) {
        // Fills row by row: with five to a row, index 7 goes to row 7 / 5 = 1, column 7 % 5 = 2.
        tiles_->addWidget(statRow(tiles[static_cast<std::size_t>(index)], card_), index / kTilesPerRow,
                          index % kTilesPerRow);
    }
    // Equal stretch also goes to columns left empty, so tiles keep about a fifth of the width when
    // there are fewer than five.
    for (int column = 0; column < kTilesPerRow; ++column) tiles_->setColumnStretch(column, 1);
    card_->show();
    // The parent is the holder the constructor hid; without this line the card would stay
    // invisible.
    card_->parentWidget()->show();
}

}  // namespace mevo
