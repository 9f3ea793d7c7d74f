#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "state/KioskDownAlerts.h"
#include "ui/common/Announcer.h"

namespace mevo {

class AlertSound;
class AppStateModel;
class WarningStrip;

// The red banner naming the kiosks that stopped reporting. The list is worked out every 5 s
// and whenever the kiosks' reports change; each evaluation with kiosks newly down sounds once
// and logs one "KIOSK DOWN" error line naming them. "Dismiss" mutes the listed kiosks until
// they report again. Hidden while nothing is listed; each new message is announced to
// assistive technology. UI thread.
class KioskDownBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEvaluateMs = 5000;

    KioskDownBanner(AppStateModel& model, std::shared_ptr<const Clock> clock, std::shared_ptr<AlertSound> sound,
                    QWidget* parent = nullptr);

    // The 5-second tick's work, callable by tests after moving the clock.
    void evaluate();
    // The kiosk ids listed now.
    const std::vector<std::string>& listed() const { return listed_; }
    // Who tells assistive technology of a new message (tests record it).
    void setAnnouncer(std::shared_ptr<Announcer> announcer) { announcer_ = std::move(announcer); }

private:
    void dismiss();

    AppStateModel& model_;
    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<AlertSound> sound_;
    std::shared_ptr<Announcer> announcer_ = std::make_shared<AccessibleAnnouncer>();
    KioskDownAlerts alerts_;
    std::vector<std::string> listed_;
    WarningStrip* strip_ = nullptr;
    QTimer tick_;
};

}  // namespace mevo
