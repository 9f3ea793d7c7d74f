#pragma once

#include <QObject>

namespace mevo {

// Changes one view makes that other views must hear about. The desktop app owns one and
// hands it to the views it builds; a sender emits after its write is stored.
class UiNotifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The feature switches that shape the sidebar (themed mode, backgrounds, remote prints).
    void kioskFeatureFlagsChanged();
    // Which of the job pipeline's programs and the image sync are watched.
    void pipelineMonitorChanged();
    // Which details the photo finder shows beside each code.
    void photoFinderOptionsChanged();
};

}  // namespace mevo
