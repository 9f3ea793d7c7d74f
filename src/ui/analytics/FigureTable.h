#pragma once

#include <QAbstractTableModel>
#include <QStackedWidget>
#include <QStringList>
#include <vector>

#include "models/TextTone.h"

class QLabel;
class QTableView;

namespace mevo {

// One cell of an analytics table; texts are shown as they are (codes are plain text).
struct FigureCell {
    QString text;
    TextTone tone = TextTone::primary;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool monospaced = false;
};
using FigureRow = std::vector<FigureCell>;

// The rows of an analytics table, read only: no sorting, no selection.
class FigureTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The cell's tone name ("green"), for tests.
    static constexpr int ToneRole = Qt::UserRole + 1;

    // Each header is aligned like its column's cells.
    FigureTableModel(QStringList headers, std::vector<Qt::Alignment> alignments, QObject* parent = nullptr);
    void setRows(std::vector<FigureRow> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList headers_;
    std::vector<Qt::Alignment> alignments_;
    std::vector<FigureRow> rows_;
};

// A table, or in its place a line saying there is nothing to show.
class FigureTable : public QStackedWidget {
    Q_OBJECT

public:
    struct Column {
        QString title;
        int width = 0;  // 0: takes the width the others leave
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    // `fitRows`: the table is as tall as its rows, for a table inside a scrolling page.
    FigureTable(std::vector<Column> columns, const QString& emptyText, bool fitRows, QWidget* parent = nullptr);

    // Shows the rows, or the empty text when there are none.
    void setRows(std::vector<FigureRow> rows);
    void showEmptyText();
    bool showsTable() const;

    QTableView* table() const { return table_; }
    FigureTableModel* model() const { return model_; }
    QLabel* emptyLabel() const { return empty_; }

private:
    void fitHeight();

    QTableView* table_ = nullptr;
    FigureTableModel* model_ = nullptr;
    QLabel* empty_ = nullptr;
    bool fitRows_ = false;
};

}  // namespace mevo
