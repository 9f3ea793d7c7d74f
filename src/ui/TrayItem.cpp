/*
 * Puts an icon with a two-entry menu in the system tray, or does nothing but log when there is no
 * tray. The check is made once, at construction, so a tray that appears later is not picked up.
 */
#include "ui/TrayItem.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "platform/Log.h"
#include "ui/AppIcon.h"
#include "platform/Version.h"

namespace mevo {

TrayItem::TrayItem(QWidget& window, QObject* parent) : QObject(parent) {
    available_ = QSystemTrayIcon::isSystemTrayAvailable();
    if (!available_) {
        logInfo("UI no system tray available; the main window stands alone");
        return;
    }
    // Held by the unique_ptr because setContextMenu() does not take ownership.
    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName("trayMenu");
    // With the window as context object, Qt drops the connection when it is destroyed, so the
    // captured reference is not used afterwards.
    QObject::connect(menu_->addAction("Show Window"), &QAction::triggered, &window, [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    });
    menu_->addSeparator();
    QObject::connect(menu_->addAction("Quit"), &QAction::triggered, qApp, &QApplication::quit);

    icon_ = new QSystemTrayIcon(applicationIcon(), this);
    icon_->setObjectName("trayIcon");
    icon_->setToolTip(kProductName);
    icon_->setContextMenu(menu_.get());
    icon_->show();
}

TrayItem::~TrayItem() = default;

}  // namespace mevo
