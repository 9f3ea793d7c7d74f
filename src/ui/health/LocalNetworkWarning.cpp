/*
 * Shows a warning strip while the local network status is denied, with a button to System
 * Settings. Each check passes the status source to the task runner, and the answer sets the
 * visibility and starts the timer for the next check.
 */
#include "ui/health/LocalNetworkWarning.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/ToneColors.h"
#include "ui/health/WarningStrip.h"

namespace mevo {

LocalNetworkWarning::LocalNetworkWarning(local_network::StatusSource source, BackgroundTask& tasks, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), tasks_(tasks) {
    setObjectName("LocalNetworkWarning");
    auto* strip = new WarningStrip("wifi.exclamationmark", toneColor(TextTone::orange, palette()),
                                   tr("Open System Settings"), this);
    strip->button()->setObjectName("openSystemSettings");
    strip->message()->setText(QStringLiteral(
        "macOS is blocking Kiosk Mevo's local network access — this is needed for kiosks and payment devices to "
        "work. Turn on Local Network for Zema Kiosk Mevo in System Settings."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip);
    hide();

    connect(strip->button(), &QPushButton::clicked, this, [] { local_network::openSystemSettings(); });
    // Single shot, restarted by each answer, so a slow probe cannot pile up checks: one that takes
    // 4 s puts about 19 s between starts.
    next_.setSingleShot(true);
    next_.setInterval(kCheckIntervalMs);
    connect(&next_, &QTimer::timeout, this, &LocalNetworkWarning::check);
    check();
}

void LocalNetworkWarning::check() {
    // A check called by hand replaces the waiting one instead of adding to it.
    next_.stop();
    tasks_.runLatest(this, generation_, source_, [this](local_network::Status status) {
        setVisible(status == local_network::Status::denied);
        next_.start();
    });
}

}  // namespace mevo
