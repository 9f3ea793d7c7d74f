#pragma once

#include <QTimer>
#include <QWidget>

#include "services/housekeeping/LocalNetworkPrompt.h"
#include "ui/common/BackgroundTask.h"

namespace mevo {

class WarningStrip;

// The orange warning shown while the system refuses this program the local network. The
// status is asked at once and 15 s after each answer, off the UI thread (a probe may take a
// few seconds); denied shows the warning, granted and undetermined hide it. UI thread.
class LocalNetworkWarning : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCheckIntervalMs = 15000;

    LocalNetworkWarning(local_network::StatusSource source, BackgroundTask& tasks, QWidget* parent = nullptr);

    // One check now (tests; the loop calls it itself).
    void check();

private:
    local_network::StatusSource source_;
    BackgroundTask& tasks_;
    TaskGeneration generation_;
    QTimer next_;
};

}  // namespace mevo
