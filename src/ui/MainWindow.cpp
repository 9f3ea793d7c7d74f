/*
 * Wraps content from a factory in a window sized and centred for the primary screen. An accepted
 * close deletes the window, so pointers to it must not be kept past that; a guard that answers
 * false keeps it alive.
 */
#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "ui/WindowScreenPositioner.h"

namespace mevo {

MainWindow::MainWindow(const ContentFactory& content, const QList<QAction*>& serverActions, CloseGuard closeGuard,
                       QWidget* parent)
    : QMainWindow(parent), closeGuard_(std::move(closeGuard)) {
    setObjectName("MainWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kMainWindowTitle);
    auto built = content ? content() : nullptr;
    // release() passes ownership to the window. No factory, or one that returns null, gives an
    // empty widget.
    setCentralWidget(built ? built.release() : new QWidget(this));

    QMenu* server = menuBar()->addMenu("Server");
    server->setObjectName("serverMenu");
    server->addActions(serverActions);

    // Comes after the content and menu are in, because firstSize() reads sizeHint(), and before
    // centring, which needs the size.
    resize(firstSize());
    centreOnPrimaryScreen();
}

QSize MainWindow::firstSize() const {
    // Taller than the least where the screen has room, so the whole sidebar shows at once.
    constexpr int kTitleBar = 40;  // the frame a window manager adds once the window shows
    QSize size(1000, 650);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const int room = primary->availableGeometry().height() - kTitleBar;
        // The hint is capped by the room, then 650 is the floor. With a hint of 900, 1040
        // available pixels give 900, 768 give 728, and 600 still give 650.
        size.setHeight(std::max(size.height(), std::min(sizeHint().height(), room)));
    }
    return size;
}

void MainWindow::centreOnPrimaryScreen() {
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        move(centredOrigin(primary->availableGeometry(), frameGeometry().size()));
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeGuard_ && !closeGuard_(*this)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace mevo
