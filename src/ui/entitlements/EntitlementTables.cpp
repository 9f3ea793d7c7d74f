/*
 * Feeds two read-only tables, the waiting grants and the sent ones, and builds the views that show
 * them. A setter replaces a model's rows whole inside a model reset, and data() then answers the
 * view one cell and role at a time. grantTable() joins a model to a view and hands over its
 * ownership. The views have no scroll bars, so fitTableHeight() must follow each replacement of
 * rows, or the height stays that of the old ones.
 */
#include "ui/entitlements/EntitlementTables.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>

#include "services/cloud/EntitlementRules.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

// Column 0 is aligned left, later columns right. Cells and header titles both ask here, so a title
// stays over its values.
QVariant alignedRight(int column) {
    return QVariant::fromValue(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
}

QVariant monospaced() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

// Short date and the short time with its seconds added: the locale's own orders and marks.
QString sentAtText(Clock::TimePoint time) {
    const QLocale locale;
    // Counts from the clock's epoch, which must be the Unix one for the date to come out right;
    // QDateTime then gives local time.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // A format such as "h:mm AP" becomes "h:mm:ss AP"; one that already has "ss" is left alone, so
    // the seconds don't appear twice.
    if (!timeFormat.contains("ss")) timeFormat.replace("mm", "mm:ss");
    return locale.toString(local.date(), QLocale::ShortFormat) + " " + locale.toString(local.time(), timeFormat);
}

}  // namespace

void PendingGrantsModel::setGrants(std::vector<EntitlementGrant> grants) {
    // The rows change only between the two reset calls, which tell the view to forget its old
    // indexes, and with them its selection.
    beginResetModel();
    grants_ = std::move(grants);
    endResetModel();
}

int PendingGrantsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(grants_.size());
}
int PendingGrantsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant PendingGrantsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& grant = grants_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) return alignedRight(index.column());
    if (role == Qt::FontRole && index.column() == 0) return monospaced();
    // Other roles get an empty QVariant, which leaves the view its default; without this the text
    // below would be the answer for tooltips and check states too.
    if (role != Qt::DisplayRole) return {};
    return QString::fromStdString(index.column() == 0 ? grant.code : entitlement_rules::saleDescription(grant));
}

QVariant PendingGrantsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return alignedRight(section);
    if (role != Qt::DisplayRole) return {};
    return section == 0 ? QString("Photo Code") : QString("Sale");
}

void SentGrantsModel::setHistory(std::vector<SentGrant> history) {
    beginResetModel();
    history_ = std::move(history);
    endResetModel();
}

int SentGrantsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(history_.size());
}
int SentGrantsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant SentGrantsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& sent = history_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) return alignedRight(index.column());
    if (role == Qt::FontRole && (index.column() == 0 || index.column() == 2)) return monospaced();
    if (role == Qt::ForegroundRole && index.column() >= 2) return toneColor(TextTone::secondary, {});
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case 0:
            return QString::fromStdString(sent.code);
        case 1:
            return QString::fromStdString(entitlement_rules::saleDescription(sent));
        case 2:
            return sent.ledgroId ? QString::fromStdString(*sent.ledgroId) : QString("\u2014");
        default:
            return sentAtText(sent.sentAt);
    }
}

QVariant SentGrantsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return alignedRight(section);
    if (role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Photo Code", "Sale", "Sale ID", "Sent At"};
    return section >= 0 && section < 4 ? QString(titles[section]) : QString();
}

QTableView* grantTable(QAbstractTableModel* model, const std::vector<int>& fixedWidths, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setModel(model);
    // The table now deletes the model, whatever parent it was made with, so a pointer to the model
    // is good only while the table lives.
    model->setParent(table);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table (it would go round its cells for ever); arrows move inside.
    table->setTabKeyNavigation(false);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* header = table->horizontalHeader();
    // Needs setModel() first: the mode is set on a section, and the header has none before it has
    // a model.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (std::size_t i = 0; i < fixedWidths.size(); ++i) {
        // Widths start at column 1: {200, 190, 160} sizes columns 1, 2 and 3 of the sent table.
        const int column = static_cast<int>(i) + 1;
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, fixedWidths[i]);
    }
    fitTableHeight(table);
    return table;
}

void fitTableHeight(QTableView* table) {
    const int rows = table->model()->rowCount();
    const int rowHeight = table->verticalHeader()->defaultSectionSize();
    // With a header 24 high, 3 rows of 30 and a frame of 1, the height is 24 + 90 + 2 = 116. This
    // counts on rows keeping the default height.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + rows * rowHeight + 2 * table->frameWidth());
}

}  // namespace mevo
