#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "ui/WindowScreenPositioner.h"

namespace mevo {

MainWindow::MainWindow(const ContentFactory& content, const QList<QAction*>& serverActions, CloseGuard closeGuard,
                       QWidget* parent)
    : QMainWindow(parent), closeGuard_(std::move(closeGuard)) {
    setObjectName("MainWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kMainWindowTitle);
    auto built = content ? content() : nullptr;
    setCentralWidget(built ? built.release() : new QWidget(this));

    QMenu* server = menuBar()->addMenu("Server");
    server->setObjectName("serverMenu");
    server->addActions(serverActions);

    resize(1000, 650);
    centreOnPrimaryScreen();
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
