#pragma once

#include <QFrame>
#include <string>

class QLabel;
class QPushButton;

namespace mevo {

class StatusDisc;

// The selected kiosk's header: dot and id, its status and mode, "Clear all overrides" while
// it has any, and "Push to this kiosk", enabled only while it is online.
class DeviceHeader : public QFrame {
    Q_OBJECT

public:
    explicit DeviceHeader(const std::string& kioskId, QWidget* parent = nullptr);
    // `status`: "Online" or the last-seen text; `mode`: the mode's name, empty for none.
    void showState(bool online, const QString& status, const QString& mode, bool hasOverrides);

Q_SIGNALS:
    void clearRequested();
    void pushRequested();

private:
    StatusDisc* dot_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QLabel* mode_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* push_ = nullptr;
};

}  // namespace mevo
