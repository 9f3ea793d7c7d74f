/*
 * Keeps the device rows for a list view and paints each as a status dot beside one or two lines of
 * text. New rows arrive through setRows, which signals either a full reset or single changed rows;
 * the view then asks data for its roles and hands the delegate an index to draw. The delegate
 * reads the row through those roles, not from the structs. sizeHint reserves the height that paint
 * fills, so the two must change together.
 */
#include "ui/devices/DeviceListModel.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "ui/common/OutsideText.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

constexpr int kDot = 8;
constexpr int kPadding = 6;

QFont subtitleFont(const QFont& font) { return scaledFont(font, 0.8); }

}  // namespace

QColor deviceDotColor(bool online, const QPalette& palette) {
    if (online) return toneColor(TextTone::green, palette);
    QColor faded = toneColor(TextTone::secondary, palette);
    faded.setAlphaF(0.3);
    return faded;
}

void DeviceListModel::setRows(std::vector<DeviceRow> rows) {
    // Ids are compared in order, so {A, B} becoming {B, A} counts as a different list. The size
    // test comes first because std::equal reads as many elements of rows_ as rows has.
    const bool sameIds = rows.size() == rows_.size() &&
                         std::equal(rows.begin(), rows.end(), rows_.begin(),
                                    [](const DeviceRow& a, const DeviceRow& b) { return a.id == b.id; });
    if (!sameIds) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row that compares equal emits nothing; a new subtitle on row 0 alone gives one
        // dataChanged for row 0.
        if (rows[i] == rows_[i]) continue;
        rows_[i] = std::move(rows[i]);
        const QModelIndex changed = index(static_cast<int>(i));
        Q_EMIT dataChanged(changed, changed);
    }
}

// Returns -1 when the id is not in the list, so callers must test the result before making an
// index.
int DeviceListModel::rowOf(const std::string& id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// The list is flat: a valid parent is one of its rows, and rows have no children.
int DeviceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const DeviceRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return withoutBidiControls(QString::fromStdString(row.id));
        case Qt::AccessibleDescriptionRole:
            return row.online ? QString("Online") : QString("Offline");
        case OnlineRole:
            return row.online;
        case SubtitleRole:
            return QString::fromStdString(row.subtitle);
        default:
            return {};
    }
}

void DeviceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style still draws the background and selection; with the text emptied it leaves the
    // words to the drawing below.
    background.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect.adjusted(kPadding, 0, -kPadding, 0);
    const QRect dot(area.left(), area.center().y() - kDot / 2, kDot, kDot);
    painter->setPen(Qt::NoPen);
    painter->setBrush(deviceDotColor(index.data(DeviceListModel::OnlineRole).toBool(), option.palette));
    painter->drawEllipse(dot);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // In a row 200 wide the dot starts at 6, the text at 6 + 8 + 6 = 20, and 174 are left for the
    // text.
    const QRect textArea = area.adjusted(kDot + kPadding, 0, 0, 0);
    const QString subtitle = index.data(DeviceListModel::SubtitleRole).toString();
    const QFontMetrics idMetrics(option.font);
    const QFont small = subtitleFont(option.font);
    const QFontMetrics smallMetrics(small);
    const int height = idMetrics.height() + (subtitle.isEmpty() ? 0 : smallMetrics.height());
    // With line heights 16 and 13 in a row 41 high, the block is 29 high and starts at 20 - 14 =
    // 6. Without a subtitle the id is centred alone.
    int top = textArea.center().y() - height / 2;
    painter->setPen(text);
    painter->setFont(option.font);
    const QString id = idMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, textArea.width());
    painter->drawText(QRect(textArea.left(), top, textArea.width(), idMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      id);
    if (!subtitle.isEmpty()) {
        top += idMetrics.height();
        painter->setFont(small);
        painter->setPen(selected ? text : toneColor(TextTone::secondary, option.palette));
        painter->drawText(QRect(textArea.left(), top, textArea.width(), smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(subtitle, Qt::ElideRight, textArea.width()));
    }
    painter->restore();
}

// Counts both lines even when a row has no subtitle, since the option's font alone decides the
// height. This keeps rows equally high, as a view with uniform item sizes expects.
QSize DeviceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int height = QFontMetrics(option.font).height() + QFontMetrics(subtitleFont(option.font)).height();
    return {180, height + 2 * kPadding};
}

}  // namespace mevo
