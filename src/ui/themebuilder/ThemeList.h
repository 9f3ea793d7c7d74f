#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <optional>
#include <string>
#include <vector>

#include "models/ThemeIndex.h"

namespace mevo {

// The themes of the index as list rows: the display name, the folder name, and whether the
// theme is the active or the default one.
class ThemeListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { FolderNameRole = Qt::UserRole + 1, ActiveRole, DefaultRole };

    using QAbstractListModel::QAbstractListModel;

    void setThemes(std::vector<ThemeEntry> entries, std::optional<std::string> active,
                   std::optional<std::string> fallback);
    // The row of the theme with this folder name, or -1.
    int rowOf(const std::string& folderName) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ThemeEntry> entries_;
    std::optional<std::string> active_;
    std::optional<std::string> fallback_;
};

// Draws a theme row: the active mark, the display name with the folder name beneath it in a
// small monospaced font when the two differ, and the default mark at the right.
class ThemeListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace mevo
