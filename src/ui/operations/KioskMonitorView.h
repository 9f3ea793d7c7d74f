#pragma once

#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "models/PaymentSession.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "ui/common/BackgroundTask.h"

class QLabel;

namespace mevo {

class AppStateModel;
class DialogPresenter;
class KioskCard;
class KioskCardGrid;
class KioskFrameDecoder;
class LastCartPanel;
class PaymentsPanel;
class SettingsWriter;
struct PaneContext;

// Every kiosk live, for staff: one card per reporting kiosk with its mirrored screen and
// cart, the last cart to prepare, and the card payments while they are on. While the pane
// shows, the kiosks mirror their screens fast and a one-second tick ages the cards in place.
class KioskMonitorView : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kTickMs = 1000;
    // Kiosk reports arriving closer than this are shown together: with hundreds of kiosks
    // reporting, the cards follow a few times a second rather than at every report.
    static constexpr int kCoalesceMs = 200;

    explicit KioskMonitorView(const PaneContext& context, QWidget* parent = nullptr);
    ~KioskMonitorView() override;

    // The confirmation's message: the id in typographic quotes, then what a restart does.
    static QString restartConfirmMessage(const QString& kioskId);

    const QStringList& availableScreens() const { return availableScreens_; }
    const std::optional<QString>& pendingRestartKioskId() const { return pendingRestartKioskId_; }
    const std::vector<PaymentSession>& payments() const { return payments_; }
    // The cards' kiosk ids in the order they are laid out.
    std::vector<std::string> cardOrder() const;
    int gridColumns() const;
    // The once-a-second redraw the timer runs: ages, dots, dimming, the payments panel, and
    // while shown the kiosks' stamps and the payments' reload. Changes widgets in place.
    void tick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildContent();
    void onStateChanged(AppState::Property property);
    void syncCards();
    KioskCard* buildCard(const std::string& kioskId, QWidget* parent);
    void syncFrames();
    void showFrame(const QString& key);
    void syncLastCart();
    double secondsSince(Clock::TimePoint time) const;

    void startMirroring();
    void stopMirroring();
    void reloadPayments();
    void settlePayment(const QString& ref, const QString& status);

    void confirmRestart(const QString& kioskId);
    void assignDisplay(const QString& kioskId, const QString& name);
    void readAssignments();
    std::map<std::string, KioskSettings> perKioskSettings() const;

    AppStateModel& model_;
    ServiceSet services_;
    BackgroundTask& tasks_;
    SettingsWriter& settingsWriter_;
    DialogPresenter* dialogs_ = nullptr;  // none: no restart can be confirmed
    KioskFrameDecoder* decoder_ = nullptr;
    QTimer tick_;
    QTimer coalesce_;
    bool sessionsDue_ = false;
    bool framesDue_ = false;
    TaskGeneration paymentsGeneration_;
    bool mirroring_ = false;

    QStringList availableScreens_;
    std::optional<QString> pendingRestartKioskId_;
    std::vector<PaymentSession> payments_;

    LastCartPanel* lastCart_ = nullptr;
    PaymentsPanel* paymentsPanel_ = nullptr;
    QWidget* empty_ = nullptr;
    KioskCardGrid* grid_ = nullptr;
    std::uint64_t assignmentsRevision_ = 0;
    // The per-kiosk settings as last read, for cards built meanwhile (none: read at the next).
    std::optional<std::map<std::string, KioskSettings>> perKiosk_;
    // Writes of an assignment on their way: until they land the stored value is older than
    // the card's, so the cards are not re-read from the settings meanwhile.
    int assignmentsInFlight_ = 0;
    // The cart shown, by when it was captured, and the stamps of its photos' decodes.
    std::optional<Clock::TimePoint> cartShown_;
    std::size_t cartPhotos_ = 0;
};

}  // namespace mevo
