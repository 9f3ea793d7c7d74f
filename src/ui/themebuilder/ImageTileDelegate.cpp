#include "ui/themebuilder/ImageTileDelegate.h"

#include "ui/themebuilder/AdaptiveGridView.h"
#include "ui/themebuilder/ImageTiles.h"

namespace mevo {

QSize ImageTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    if (const auto* grid = qobject_cast<const AdaptiveGridView*>(option.widget)) return grid->tileSize();
    return fallbackSize(option.font);
}

QRect ImageTileDelegate::tileOf(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {option.rect.topLeft(), sizeHint(option, index).boundedTo(option.rect.size())};
}

bool ImageTileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (imagetiles::isMarkClick(event, markOf(tileOf(option, index)))) {
        Q_EMIT removeRequested(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace mevo
