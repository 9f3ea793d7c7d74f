#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

#include "state/AppStateRecords.h"
#include "ui/operations/MonitorWidgets.h"

class QComboBox;
class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace mevo {

class MirroredScreen;
class StatusDisc;

// One kiosk in the monitor: its mirrored screen beside a narrow column with its name and
// liveness, the screen of this machine it is assigned to, the kiosk screen the guest is on,
// the code, the cart, the total and two commands. Built once per kiosk and changed in place:
// a new report, a new frame or the monitor's tick never rebuild it.
class KioskCard : public monitor_widgets::RoundedPanel {
    Q_OBJECT

public:
    static constexpr double kStaleOpacity = 0.55;
    static constexpr int kBodyWidth = 230;

    explicit KioskCard(const QString& kioskId, QWidget* parent = nullptr);

    const QString& kioskId() const { return kioskId_; }
    void setSession(const KioskSession& session);
    // The screens offered for assignment, in the platform's order; none hides the row.
    void setScreens(const QStringList& screens);
    // The stored assignment ("" for none); a name not among the screens selects nothing.
    void setAssignedDisplay(const QString& name);
    // The latest frame in colour and grey; null images for none yet or bytes that are no
    // picture.
    void setFrame(QImage colour, QImage grey);
    // The monitor's tick: the age label, the dot, the dimming and the frame's colour.
    void setAge(double ageSeconds);
    // A line under the display row (a refused assignment); empty hides it.
    void showError(const QString& text);

    bool isStale() const { return stale_; }
    double opacity() const;
    // The width the mirrored screen is drawn at, for decoding frames to it.
    int screenWidth() const;

Q_SIGNALS:
    void returnToIdleRequested(const QString& kioskId);
    void restartRequested(const QString& kioskId);
    void displayChosen(const QString& kioskId, const QString& name);

private:
    void showFrame();
    void markAssigned(bool assigned);

    QString kioskId_;
    std::optional<KioskSession> session_;
    bool stale_ = false;
    bool ageShown_ = false;
    QImage colour_;
    QImage grey_;

    QGraphicsOpacityEffect* dimming_ = nullptr;
    MirroredScreen* screen_ = nullptr;
    StatusDisc* dot_ = nullptr;
    QLabel* age_ = nullptr;
    QWidget* displayRow_ = nullptr;
    QLabel* displaySymbol_ = nullptr;
    QComboBox* displayPicker_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* screenName_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* emptyCart_ = nullptr;
    QGridLayout* lines_ = nullptr;
    QLabel* total_ = nullptr;
};

}  // namespace mevo
