#pragma once

#include <QString>
#include <vector>

#include "models/PaymentSession.h"
#include "ui/operations/MonitorWidgets.h"

class QLabel;
class QVBoxLayout;

namespace mevo {

class Badge;

// The card payments the payment centre holds, newest first: status, amount and kiosk, ref,
// code, card digits and message. In simulated mode a pending payment carries Approve and
// Decline, which the monitor turns into the payment application's result.
class PaymentsPanel : public monitor_widgets::RoundedPanel {
    Q_OBJECT

public:
    explicit PaymentsPanel(QWidget* parent = nullptr);

    // Rebuilds the rows only when the list or the mode changed.
    void setPayments(const std::vector<PaymentSession>& payments);
    // Simulated: the header says so and pending rows carry Approve and Decline.
    void setSimulated(bool simulated);
    // The red line under the list; empty hides it.
    void showNotice(const QString& text);

    const std::vector<PaymentSession>& payments() const { return payments_; }

Q_SIGNALS:
    void settleRequested(const QString& ref, const QString& status);

private:
    void rebuildRows();

    std::vector<PaymentSession> payments_;
    bool simulated_ = false;
    bool built_ = false;
    Badge* simulatorBadge_ = nullptr;
    QLabel* modeText_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowLayout_ = nullptr;
    QLabel* notice_ = nullptr;
};

}  // namespace mevo
