#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "models/DeviceRecords.h"

class QScreen;

namespace mevo {

class DisplayProvider;

// The Qt screens as GET /displays lists them, in Qt's order: the name (displayName, the name
// the preferredScreenName setting and the window positioner use), the geometry's size and
// isMain for the primary.
std::vector<DisplayInfo> currentDisplays();

// Keeps `provider` in step with the Qt screens, on the UI thread: refreshed at once and
// whenever a screen comes, goes, changes its geometry or becomes the primary.
class DisplaySnapshot : public QObject {
    Q_OBJECT

public:
    explicit DisplaySnapshot(std::shared_ptr<DisplayProvider> provider, QObject* parent = nullptr);

    void refresh();

private:
    void watch(QScreen* screen);

    std::shared_ptr<DisplayProvider> provider_;
};

}  // namespace mevo
