/*
 * Serves the themes as a flat list of rows and paints each row by hand. setThemes replaces the
 * rows and both marks together, and the delegate reads what it draws through the model's roles,
 * keeping no state of its own. showsFolderName chooses between one and two lines of text for paint
 * and sizeHint alike; the two must agree on fonts and padding, or the text would not fit its row.
 */
#include "ui/themebuilder/ThemeList.h"

#include <QApplication>
#include <algorithm>
#include <QFontDatabase>
#include <QPainter>

#include "ui/common/SymbolIcons.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

constexpr int kMarkSide = 16;
constexpr int kPadding = 6;

// `base` must be sized in points, since a font sized in pixels reports -1 here. A 13-point base
// gives 10.4 points.
QFont folderFont(const QFont& base) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(base.pointSizeF() * 0.8);
    return font;
}

// Compares with what is displayed, so a theme with an empty display name, already shown by its
// folder name, keeps to one line.
bool showsFolderName(const QModelIndex& index) {
    return index.data(ThemeListModel::FolderNameRole).toString() != index.data(Qt::DisplayRole).toString();
}

}  // namespace

void ThemeListModel::setThemes(std::vector<ThemeEntry> entries, std::optional<std::string> active,
                               std::optional<std::string> fallback) {
    // A reset makes attached views drop their selection and current row, so a caller that wants to
    // keep one must find it again with rowOf afterwards.
    beginResetModel();
    entries_ = std::move(entries);
    active_ = std::move(active);
    fallback_ = std::move(fallback);
    endResetModel();
}

int ThemeListModel::rowOf(const std::string& folderName) const {
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        if (entries_[row].name == folderName) return static_cast<int>(row);
    }
    return -1;
}

int ThemeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ThemeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ThemeEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    // An unset `active_` or `fallback_` equals no name, not even an empty one, so then no row
    // carries that mark.
    const bool active = entry.name == active_;
    const bool fallback = entry.name == fallback_;
    switch (role) {
    // A theme whose display name was emptied goes by its folder name.
    case Qt::DisplayRole: return QString::fromStdString(entry.displayName.empty() ? entry.name : entry.displayName);
    case FolderNameRole: return QString::fromStdString(entry.name);
    case ActiveRole: return active;
    case DefaultRole: return fallback;
    // The marks are drawn as pictures, so assistive tools learn of them here: a theme shown as
    // Summer that is both reads "Summer, Active theme, Default theme".
    case Qt::AccessibleTextRole: {
        QString text = data(index, Qt::DisplayRole).toString();
        if (active) text += ", " + tr("Active theme");
        if (fallback) text += ", " + tr("Default theme");
        return text;
    }
    default: return {};
    }
}

void ThemeListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With text and icon emptied, the style draws the row's background and selection without a
    // second copy of the name under the content painted below.
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    painter->save();
    const QRect area = option.rect.adjusted(8, kPadding, -8, -kPadding);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;

    const QRect mark(area.left(), area.center().y() - kMarkSide / 2, kMarkSide, kMarkSide);
    if (index.data(ThemeListModel::ActiveRole).toBool()) {
        painter->drawPixmap(mark, symbolIcon("checkmark.circle.fill").pixmap(kMarkSide, kMarkSide));
    } else {
        QColor faint = toneColor(TextTone::secondary, palette);
        faint.setAlphaF(0.35);
        painter->drawPixmap(mark, tintedSymbol("circle", faint, kMarkSide));
    }

    // The limit for the text, moved left when the house is drawn. With `right` 191 and `side` 14
    // the house covers 178 to 191, the + 1 being needed because QRect's right edge is inclusive,
    // and `right` becomes 172.
    int right = area.right();
    if (index.data(ThemeListModel::DefaultRole).toBool()) {
        const int side = option.fontMetrics.height() - 2;
        // Blue would vanish on the selection's own colour.
        QColor blue = selected ? palette.color(QPalette::HighlightedText) : toneColor(TextTone::blue, palette);
        blue.setAlphaF(0.8);
        const QRect house(right - side + 1, area.center().y() - side / 2, side, side);
        painter->drawPixmap(house, tintedSymbol("house.fill", blue, side));
        right = house.left() - 6;
    }

    const int textLeft = mark.right() + 9;
    const int textWidth = std::max(0, right - textLeft);
    const QColor textColor = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QString displayName = index.data(Qt::DisplayRole).toString();
    const QFontMetrics nameMetrics(option.font);
    if (!showsFolderName(index)) {
        painter->setPen(textColor);
        painter->setFont(option.font);
        painter->drawText(QRect(textLeft, area.top(), textWidth, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          nameMetrics.elidedText(displayName, Qt::ElideRight, textWidth));
    } else {
        const QFont small = folderFont(option.font);
        const QFontMetrics smallMetrics(small);
        // The two lines and the pixel between them are centred as one block; sizeHint reserves
        // this same sum.
        const int total = nameMetrics.height() + 1 + smallMetrics.height();
        const int top = area.center().y() - total / 2;
        painter->setPen(textColor);
        painter->setFont(option.font);
        painter->drawText(QRect(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(displayName, Qt::ElideRight, textWidth));
        QColor tertiary = selected ? textColor : toneColor(TextTone::secondary, palette);
        tertiary.setAlphaF(selected ? 0.8 : 0.75);
        painter->setPen(tertiary);
        painter->setFont(small);
        painter->drawText(QRect(textLeft, top + nameMetrics.height() + 1, textWidth, smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(index.data(ThemeListModel::FolderNameRole).toString(),
                                                  Qt::ElideRight, textWidth));
    }
    painter->restore();
}

// Text heights of 16 and 13 give 16 + 1 + 13 = 30, and 42 with the padding; a single line of 14 is
// raised to the mark's 16, giving 28. The width is a fixed hint, since paint elides the text to
// the width the row gets.
QSize ThemeListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    int height = option.fontMetrics.height();
    if (showsFolderName(index)) height += 1 + QFontMetrics(folderFont(option.font)).height();
    return {200, std::max(height, kMarkSide) + 2 * kPadding};
}

}  // namespace mevo
