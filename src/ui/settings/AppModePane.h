#pragma once

#include <QScrollArea>

#include "ui/settings/SettingsPaneApi.h"

namespace mevo {

// What role the kiosk app plays, whether it locks itself to full screen, and which optional
// features the system offers. Edits the window's fields; Save stores them and "Push to all
// kiosks" sends the fleet ones.
class AppModePane : public QScrollArea {
    Q_OBJECT

public:
    explicit AppModePane(const SettingsPaneContext& context, QWidget* parent = nullptr);
};

}  // namespace mevo
