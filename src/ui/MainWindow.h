#pragma once

#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;

namespace mevo {

// The staff window's title. The kiosk lockdown looks for a window by it; the application,
// desktop entry and advertised name stay kProductName.
inline constexpr const char* kMainWindowTitle = "Zema Kiosk Mevo";

// Builds the window's content each time a window is made (none: an empty window).
using ContentFactory = std::function<std::unique_ptr<QWidget>()>;

// The staff window: 1000 x 650, centred on the primary screen's available area, deleted
// when closed (the next open builds a new one, content and all). Its menu bar has a
// "Server" menu with the tray menu's actions.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Asked when the window's close button is used: true lets it close. None: it closes.
    using CloseGuard = std::function<bool(MainWindow&)>;

    MainWindow(const ContentFactory& content, const QList<QAction*>& serverActions, CloseGuard closeGuard = {},
               QWidget* parent = nullptr);

    // Centres the frame in the primary screen's available area (the frame is known once shown).
    void centreOnPrimaryScreen();
    // 1000 x 650, taller up to what the sidebar's rows need where the screen has the room.
    QSize firstSize() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CloseGuard closeGuard_;
};

}  // namespace mevo
