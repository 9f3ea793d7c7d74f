#pragma once

#include <QObject>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace mevo {

// The menu-bar item: a tray icon with Show Window and Quit. Where the desktop has no system
// tray the window alone is shown, and that is logged once.
class TrayItem : public QObject {
    Q_OBJECT
public:
    explicit TrayItem(QWidget& window, QObject* parent = nullptr);
    ~TrayItem() override;
    bool isAvailable() const { return available_; }

private:
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
    bool available_ = false;
};

}  // namespace mevo
