#include "ui/lockdown/KioskWindowFinder.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "ui/MainWindow.h"

namespace mevo {

namespace {

// Top-level widgets in the order their windows were made: QApplication's own list has no
// order, the window list has.
QList<QWidget*> windowsInOrder() {
    QList<QWidget*> ordered;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        for (QWidget* widget : widgets) {
            if (widget->windowHandle() == window) ordered.append(widget);
        }
    }
    return ordered;
}

}  // namespace

QWidget* findKioskWindow(QWidget* registered) {
    if (registered) return registered;
    const QList<QWidget*> windows = windowsInOrder();
    for (QWidget* window : windows) {
        if (window->windowTitle() == kMainWindowTitle) return window;
    }
    QWidget* largest = nullptr;
    qint64 largestArea = -1;
    for (QWidget* window : windows) {
        // Dialogs, tool windows, popups and tooltips never become the main window.
        if (!window->isVisible() || window->windowType() != Qt::Window) continue;
        const QSize size = window->frameGeometry().size();
        const qint64 area = qint64(size.width()) * size.height();
        if (area > largestArea) {
            largest = window;
            largestArea = area;
        }
    }
    return largest;
}

}  // namespace mevo
