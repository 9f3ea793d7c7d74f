#pragma once

#include <QAbstractButton>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "models/Theme.h"
#include "models/themebuilder/ScreenTabs.h"

class QDrag;
class QLabel;

namespace mevo {

class ScreenTabStrip;

// One screen's tab: its title, a brush when the screen has custom artwork, a line under it
// when selected and a bar at its leading edge while a tab drag is over it. Starts a drag
// once the pointer moves far enough, and takes drops of any text. A checkable button for the
// keyboard and screen readers: Space, Return or a press selects it, Left/Right go to the
// next tab, Alt+Left/Right move it as a drag would.
class ScreenTab : public QAbstractButton {
    Q_OBJECT

public:
    ScreenTab(const ScreenArtworkCatalog::BuilderScreen& screen, ScreenTabStrip& strip, QWidget* parent);

    const std::string& key() const { return key_; }
    void showState(const themebuilder::ScreenTabState& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string key_;
    ScreenTabStrip& strip_;
    themebuilder::ScreenTabState state_;
    QLabel* title_ = nullptr;
    QLabel* brush_ = nullptr;
    std::optional<QPoint> pressedAt_;
};

// The row of screen tabs in the staff's order, scrolling sideways without bars. Tracks the
// tab being dragged and the tab a drag is over; a drop of a dragged tab on another asks
// for the reorder, anything else is refused.
class ScreenTabStrip : public QScrollArea {
    Q_OBJECT

public:
    // Runs a started drag to its end (QDrag::exec); tests drop on a tab or end elsewhere.
    using DragRunner = std::function<void(QDrag&)>;

    explicit ScreenTabStrip(QWidget* parent = nullptr);

    void setDragRunner(DragRunner runner) { runDrag_ = std::move(runner); }
    // Tabs for `order`, in that order; kept tabs keep their widgets.
    void showTabs(const std::vector<std::string>& order, const Theme& draft, const std::string& selectedScreenKey);

    ScreenTab* tab(const std::string& key) const;
    // The tabs' keys, left to right.
    std::vector<std::string> shownKeys() const;
    const std::optional<std::string>& draggingKey() const { return draggingKey_; }
    const std::optional<std::string>& dropTargetKey() const { return dropTargetKey_; }

    // What the tabs report.
    void startDrag(const std::string& key);
    void setDropTarget(const std::optional<std::string>& key);
    // Whether a drop on `key` is taken.
    bool drop(const std::string& key);
    // The keyboard's moves from the tab of `key`: focus to the tab `step` away, or the tab
    // itself one place left (-1) or right (+1), as dropping it there would.
    void focusNeighbour(const std::string& key, int step);
    void moveByKeyboard(const std::string& key, int step);

Q_SIGNALS:
    void tabClicked(const QString& key);
    void reorderRequested(const QString& dragged, const QString& target);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void restyle();

    QWidget* row_ = nullptr;
    std::vector<ScreenArtworkCatalog::BuilderScreen> screens_;
    std::vector<ScreenTab*> tabs_;
    DragRunner runDrag_;
    std::optional<std::string> draggingKey_;
    std::optional<std::string> dropTargetKey_;
    Theme draft_;
    std::string selectedScreenKey_;
};

}  // namespace mevo
