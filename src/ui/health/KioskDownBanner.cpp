/*
 * Turns the kiosk sessions into one red strip that appears, changes and hides by itself. The
 * timer, a change of the sessions and a dismissal all lead to evaluate(), which rebuilds `listed_`
 * from scratch and then sounds, logs, shows and announces as needed. `listed_` also tells
 * dismiss() which kiosks to mute.
 */
#include "ui/health/KioskDownBanner.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Log.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/OutsideText.h"
#include "ui/common/ToneColors.h"
#include "ui/health/AlertSound.h"
#include "ui/health/WarningStrip.h"

namespace mevo {

KioskDownBanner::KioskDownBanner(AppStateModel& model, std::shared_ptr<const Clock> clock,
                                 std::shared_ptr<AlertSound> sound, QWidget* parent)
    : QWidget(parent), model_(model), clock_(std::move(clock)), sound_(std::move(sound)) {
    setObjectName("KioskDownBanner");
    strip_ = new WarningStrip("exclamationmark.triangle.fill", toneColor(TextTone::red, palette()), tr("Dismiss"), this);
    strip_->button()->setObjectName("dismissKioskDown");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip_);
    hide();

    connect(strip_->button(), &QPushButton::clicked, this, &KioskDownBanner::dismiss);
    connect(&model_, &AppStateModel::changed, this, [this](AppState::Property property) {
        if (property == AppState::Property::kioskSessions) evaluate();
    });
    tick_.setInterval(kEvaluateMs);
    connect(&tick_, &QTimer::timeout, this, &KioskDownBanner::evaluate);
    tick_.start();
    // Runs at once so kiosks already down do not wait for the first tick. It comes before
    // setAnnouncer can be called, so this round speaks through the default announcer.
    evaluate();
}

namespace {

// Pixels of text in the message's font, not characters.
constexpr int kLongestIdShown = 240;

}  // namespace

void KioskDownBanner::evaluate() {
    const auto& sessions = model_.state().kioskSessions;
    const auto now = clock_->now();
    listed_.clear();
    for (const auto& session : alerts_.downSessions(sessions, now)) listed_.push_back(session.kioskId);
    const auto newlyDown = alerts_.update(listed_, sessions, now);
    if (!newlyDown.empty()) {
        // One sound covers the whole round, however many kiosks went down in it.
        if (sound_) sound_->play();
        logError(KioskDownAlerts::alertLogText(newlyDown));
    }
    if (listed_.empty()) {
        hide();
        return;
    }
    // Kiosks name themselves: each id is cut to a fair width and freed of direction
    // controls, so one long id cannot push the window apart; the whole list is the tooltip.
    QLabel& message = *strip_->message();
    const QFontMetrics metrics(message.font());
    std::vector<std::string> shown;
    for (const auto& id : listed_) {
        shown.push_back(
            metrics.elidedText(withoutBidiControls(QString::fromStdString(id)), Qt::ElideMiddle, kLongestIdShown).toStdString());
    }
    const QString text = QString::fromStdString(KioskDownAlerts::message(shown));
    // Spoken once per new message: the 5 s tick repeats the same one.
    const bool news = isHidden() || message.text() != text;
    const QString whole = withoutBidiControls(QString::fromStdString(KioskDownAlerts::message(listed_)));
    message.setText(text);
    message.setToolTip(plainTextToolTip(whole));
    show();
    // Speaks the uncut list, as the tooltip shows it, since shortened ids would be hard to tell
    // apart by ear.
    if (news) announcer_->announce(*this, whole);
}

void KioskDownBanner::dismiss() {
    // Mutes first, then evaluates, so the strip reflects it at once instead of up to 5 s later.
    alerts_.mute(listed_);
    evaluate();
}

}  // namespace mevo
