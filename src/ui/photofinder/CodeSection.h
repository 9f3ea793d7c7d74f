#pragma once

#include <QFrame>
#include <optional>
#include <string>

#include "models/ImageRecords.h"
#include "models/KioskDeepLink.h"

class QLabel;
class QMenu;
class QScrollArea;
class QSlider;
class QToolButton;

namespace mevo {

class CodeDetailsRow;
class ElidedLabel;
class PhotoFinderView;
class PhotoTiles;

// One code group of the photo finder on a faint rounded backing: its header (expand, the
// code, the photo count, the hero mark, the day's kiosk views, send to a kiosk, choose the
// hero on a kiosk, rename), then its photos as a strip, or expanded as a sized grid under a
// line naming the hero photo, and what the database holds for the code while any detail
// is switched on. The expanded part is built the first time the group is expanded.
class CodeSection : public QFrame {
    Q_OBJECT

public:
    CodeSection(PhotoFinderView& view, ImageBrowseGroup group, QWidget* parent = nullptr);

    const ImageBrowseGroup& group() const { return group_; }
    // A rescan found the code's photos changed: the section shows them without being rebuilt.
    void setGroup(ImageBrowseGroup group);
    // After a change of the pane's state; touches only what it changed.
    void refresh();
    PhotoTiles* strip() const { return strip_; }
    // Null until the group was first expanded.
    PhotoTiles* grid() const { return grid_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The strip's row is as high as its tiles, plus a scroll bar only when they overflow.
    void fitStrip();
    QWidget* buildHeader();
    // The size control, the hero line and the grid, below the header and around the strip.
    void buildExpanded();
    void showCount();
    QToolButton* kioskMenuButton(const QString& title, const char* symbol, const char* name, KioskSendAction action);
    void fillKioskMenu(QMenu& menu, KioskSendAction action);
    void updateHeroLine();

    PhotoFinderView& view_;
    ImageBrowseGroup group_;
    // What the expand button shows now; none before the first refresh.
    std::optional<bool> shownExpanded_;
    QToolButton* expandButton_ = nullptr;
    QLabel* photoCount_ = nullptr;
    QLabel* heroMark_ = nullptr;
    QWidget* viewsLabel_ = nullptr;
    QLabel* viewsText_ = nullptr;
    QToolButton* sendMenuButton_ = nullptr;
    QToolButton* heroMenuButton_ = nullptr;
    QToolButton* renameButton_ = nullptr;
    QWidget* expandedTop_ = nullptr;
    QSlider* sizeSlider_ = nullptr;
    QWidget* heroLineHolder_ = nullptr;
    ElidedLabel* heroLine_ = nullptr;
    QScrollArea* stripScroll_ = nullptr;
    PhotoTiles* strip_ = nullptr;
    PhotoTiles* grid_ = nullptr;
    CodeDetailsRow* details_ = nullptr;
};

}  // namespace mevo
