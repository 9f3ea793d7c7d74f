#pragma once

#include <QDialog>

class QLineEdit;

namespace mevo {

// The exit prompt of the kiosk lockdown: "Exit kiosk lock", a Support PIN field with the
// focus, "Unlock" (default) and "Cancel". The PIN is read once answered and never kept.
class KioskExitPrompt : public QDialog {
    Q_OBJECT

public:
    explicit KioskExitPrompt(QWidget* parent = nullptr);

    QString pin() const;

private:
    QLineEdit* pin_;
};

}  // namespace mevo
