#pragma once

#include <QRect>
#include <QWidget>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "models/ImageRecords.h"

namespace mevo {

class PhotoFinderView;

// The photos of one code group as one painted widget: a row of small tiles while the group
// is collapsed, or a grid of tiles `thumbnailSize` wide while it is expanded, where each tile
// carries a star that makes the photo its code's hero. In selection mode a tap selects and
// a mark shows whether a photo is selected. Only the tiles drawn ask for their thumbnails.
// From the keyboard the arrows move a focus ring over the tiles, Space selects the photo
// under it and H makes it the hero (grid only); each tile is an item for screen readers.
class PhotoTiles : public QWidget {
    Q_OBJECT

public:
    enum class Layout { strip, grid };
    static constexpr int kStripWidth = 110;
    static constexpr int kStripHeight = 74;
    static constexpr int kSpacing = 8;
    static constexpr int kInset = 16;

    PhotoTiles(PhotoFinderView& view, std::string code, std::vector<ImageInfo> images, Layout layout,
               QWidget* parent = nullptr);

    Layout tileLayout() const { return layout_; }
    // The tile of each photo, in the group's order, at the current width.
    QRect tileRect(std::size_t index) const;
    // The hero star of a grid tile.
    QRect starRect(std::size_t index) const;
    std::size_t count() const { return images_.size(); }
    // The ids of the tiles the last paint asked thumbnails for.
    const std::set<std::string>& drawnIds() const { return drawn_; }
    // The group's photos changed (a rescan): the same widget shows the new ones.
    void setImages(std::vector<ImageInfo> images);
    // After a change of the pane's state (selection, hero, size); repaints only when what the
    // tiles show changed.
    void refresh();
    // The tile under the focus ring.
    std::size_t current() const { return current_; }
    // For screen readers: "<file name>", then ", selected" and ", hero" as they hold.
    QString tileName(std::size_t index) const;
    bool tileSelected(std::size_t index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return layout_ == Layout::grid; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int columns(int width) const;
    QSize tileSize() const;
    std::optional<std::size_t> tileAt(const QPoint& point) const;
    void paintTile(QPainter& painter, std::size_t index, const std::optional<std::string>& hero);
    void moveCurrent(std::size_t index);
    bool isHero(std::size_t index) const;
    // What the tiles show of the pane's state, to tell whether a refresh changed it.
    std::string look() const;

    PhotoFinderView& view_;
    std::string code_;
    std::vector<ImageInfo> images_;
    Layout layout_;
    std::set<std::string> ids_;
    std::set<std::string> drawn_;
    std::size_t current_ = 0;
    std::string shownLook_;
};

}  // namespace mevo
