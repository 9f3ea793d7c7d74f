#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>

class QLabel;
class QProgressBar;

namespace mevo {

// A push button that shows a small busy indicator while its work runs: beside its text
// (`keepLabel`) or in place of its icon and text. Its accessible name stays the text.
class BusyButton : public QPushButton {
    Q_OBJECT

public:
    BusyButton(const QString& text, const QIcon& icon, bool keepLabel, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QProgressBar* indicator_ = nullptr;
    QLabel* iconLabel_ = nullptr;
    QLabel* textLabel_ = nullptr;
    bool keepLabel_ = false;
    bool busy_ = false;
};

}  // namespace mevo
