#pragma once

#include <QListView>
#include <QSize>

namespace mevo {

// A grid of equal tiles whose column count follows the width: as many columns of at least
// `minWidth` as fit, sharing the width (never wider than `maxWidth` when it is set), `spacing`
// between tiles. With `fitsContent` the view is exactly as tall as its rows and never
// scrolls itself, for grids stacked in an outer scroll area.
class AdaptiveGridView : public QListView {
    Q_OBJECT

public:
    struct Layout {
        int minWidth = 150;
        int maxWidth = 0;  // 0: no maximum
        int spacing = 10;
        int tileHeight = 120;
        bool fitsContent = false;
    };

    AdaptiveGridView(Layout layout, QWidget* parent = nullptr);

    // The tile's size for the current width; delegates size and paint to it.
    QSize tileSize() const { return tile_; }
    // The column count and tile width for `width`.
    static std::pair<int, int> columns(int width, const Layout& layout);

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

Q_SIGNALS:
    // Delete or Backspace on the current tile.
    void deletePressed(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayout();
    int layoutWidth() const;
    int contentHeight() const;

    Layout layout_;
    QSize tile_;
};

}  // namespace mevo
