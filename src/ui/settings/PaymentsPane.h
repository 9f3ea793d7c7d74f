#pragma once

#include <QScrollArea>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>

#include "ui/common/BackgroundTask.h"
#include "ui/settings/SettingsPaneApi.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace mevo {

// Card payments, the backend that drives the reader, and the pairing window through which
// kiosks receive the server token. Switches and point-of-sale fields are the window's fields
// (Save stores them); the payment application's token and the pairing window act at once.
// The token is shown only once it is stored, since the application must be given one that
// survives a restart.
class PaymentsPane : public QScrollArea, public SettingsPaneEvents {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPairingWatchInterval{1000};

    explicit PaymentsPane(const SettingsPaneContext& context, QWidget* parent = nullptr);

    void paneShown() override;
    // Tests shorten the watch.
    void setPairingWatchInterval(std::chrono::milliseconds interval) { watch_.setInterval(interval); }

private:
    void buildPaymentsSection(QFormLayout* form);
    void buildPointOfSale(QFormLayout* form);
    void buildPairing(QFormLayout* form);
    void showSections();
    void showProvider();
    void showCompleteness();
    void showSimulator();
    void loadToken(bool thenCopy);
    void showToken(const std::optional<std::string>& token, bool thenCopy);
    void showServerState();
    void pair();
    void endPairing();
    void watchPairing();
    void showPairingButton();

    const SettingsPaneContext context_;
    ConfigurationModel& model_;
    TaskGeneration tokenGeneration_;
    QTimer watch_;

    QWidget* providerSection_ = nullptr;
    QWidget* pairingSection_ = nullptr;
    QComboBox* provider_ = nullptr;
    QWidget* vendrelBlock_ = nullptr;
    QWidget* pointOfSaleBlock_ = nullptr;
    QLabel* token_ = nullptr;
    QPushButton* copy_ = nullptr;
    QLabel* tokenError_ = nullptr;
    QLabel* incomplete_ = nullptr;
    QWidget* simulatorWarning_ = nullptr;
    QPushButton* pair_ = nullptr;
    QLabel* serverNote_ = nullptr;
    QWidget* codeRow_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* paired_ = nullptr;
};

}  // namespace mevo
