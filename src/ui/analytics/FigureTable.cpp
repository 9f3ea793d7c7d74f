/*
 * Shows rows of figures in a read-only table, or a line of text in its place when there are none.
 * FigureTable is a stack of the two pages and owns a FigureTableModel; setRows() moves the rows
 * into the model and picks the page, and the model answers the view's questions about text,
 * colour, font and alignment from each cell. With fitRows_ set, the stack's height is also fixed
 * again at each switch or refill, so that a surrounding page does the scrolling.
 */
#include "ui/analytics/FigureTable.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <algorithm>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "ui/analytics/AnalyticsWidgets.h"
#include "ui/common/ToneColors.h"

namespace mevo {

FigureTableModel::FigureTableModel(QStringList headers, std::vector<Qt::Alignment> alignments, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), alignments_(std::move(alignments)) {}

void FigureTableModel::setRows(std::vector<FigureRow> rows) {
    // The swap must sit between the two reset calls, or the view would keep row counts and indexes
    // of the old rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int FigureTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FigureTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : headers_.size(); }

QVariant FigureTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    // A row may have fewer cells than there are headers; the missing ones stay blank.
    if (static_cast<std::size_t>(index.column()) >= row.size()) return {};
    const FigureCell& cell = row[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole: return cell.text;
    case Qt::TextAlignmentRole: return QVariant::fromValue(cell.alignment);
    case Qt::ForegroundRole:
        // An empty answer leaves the view's own text colour in force.
        if (cell.tone == TextTone::primary) return {};
        return toneColor(cell.tone, QGuiApplication::palette());
    case Qt::FontRole: {
        QFont font = cell.monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
        font.setBold(cell.bold);
        return font;
    }
    case ToneRole: return QString::fromLatin1(toneName(cell.tone));
    default: return {};
    }
}

QVariant FigureTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
    if (role == Qt::DisplayRole) return headers_[section];
    // With fewer alignments than headers, the remaining headers fall back to the view's default
    // alignment.
    if (role == Qt::TextAlignmentRole && static_cast<std::size_t>(section) < alignments_.size()) {
        return QVariant::fromValue(alignments_[static_cast<std::size_t>(section)]);
    }
    return {};
}

Qt::ItemFlags FigureTableModel::flags(const QModelIndex& index) const {
    // Leaving out the selectable and editable flags makes the model itself refuse both, whatever
    // the view's settings allow.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

FigureTable::FigureTable(std::vector<Column> columns, const QString& emptyText, bool fitRows, QWidget* parent)
    : QStackedWidget(parent), fitRows_(fitRows) {
    QStringList titles;
    std::vector<Qt::Alignment> alignments;
    for (const auto& column : columns) {
        titles << column.title;
        alignments.push_back(column.alignment);
    }
    model_ = new FigureTableModel(titles, std::move(alignments), this);
    table_ = new QTableView(this);
    table_->setObjectName("figureTable");
    table_->setModel(model_);
    table_->setSortingEnabled(false);
    // Reachable and readable from the keyboard: arrows move a row at a time, a screen reader
    // reads the row; nothing is edited. Named after the card around it.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setTabKeyNavigation(false);
    // The title is read once, here, so the box must carry it before the table is built.
    if (const auto* box = qobject_cast<const QGroupBox*>(parent); box && !box->title().isEmpty()) {
        table_->setAccessibleName(box->title());
    }
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    auto* header = table_->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    bool anyStretch = false;
    for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
        const auto& column = columns[static_cast<std::size_t>(index)];
        // Widths 0, 80, 90, 80 and 100 in a 600 px viewport leave 250 px to the first column.
        // Several zero-width columns share what is left.
        header->setSectionResizeMode(index, column.width == 0 ? QHeaderView::Stretch : QHeaderView::Fixed);
        if (column.width > 0) header->resizeSection(index, column.width);
        anyStretch = anyStretch || column.width == 0;
    }
    // Fixed columns keep their widths from the leading edge, the space after them left empty.
    if (!anyStretch) header->setStretchLastSection(false);
    if (fitRows_) {
        table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    }
    empty_ = secondaryNote(emptyText, 60, this);
    empty_->setObjectName("emptyText");
    addWidget(empty_);
    addWidget(table_);
    showEmptyText();
}

void FigureTable::setRows(std::vector<FigureRow> rows) {
    // Must be read before the rows are moved away on the next line.
    const bool empty = rows.empty();
    model_->setRows(std::move(rows));
    if (empty) {
        showEmptyText();
        return;
    }
    setCurrentWidget(table_);
    fitHeight();
}

void FigureTable::showEmptyText() {
    // Clears the model too, so no earlier figures linger behind the text.
    model_->setRows({});
    setCurrentWidget(empty_);
    // The height fixed for the last table would otherwise remain around the short text.
    if (fitRows_) setFixedHeight(std::max(empty_->minimumHeight(), empty_->sizeHint().height()));
}

bool FigureTable::showsTable() const { return currentWidget() == table_; }

void FigureTable::fitHeight() {
    if (!fitRows_) return;
    table_->resizeRowsToContents();
    // Adds up the header, both frame edges and each row: a 30 px header, a 1 px frame and three 24
    // px rows give 30 + 2 + 72 = 104 px. Rows are resized first because their heights are summed
    // here.
    int height = table_->horizontalHeader()->sizeHint().height() + 2 * table_->frameWidth();
    for (int row = 0; row < model_->rowCount(); ++row) height += table_->rowHeight(row);
    table_->setFixedHeight(height);
    setFixedHeight(height);
}

}  // namespace mevo
