#pragma once

#include <QString>

class QScreen;

namespace mevo {

// The name a display goes by in the settings ("preferredScreenName"), in GET /displays and
// in the views: QScreen::name(), the output's name ("HDMI-1", "DP-2").
QString displayName(const QScreen* screen);

// The first screen, in Qt's order, whose displayName equals `name` exactly once both are in
// NFC (letter case and spaces count); none for an empty name or no match.
QScreen* screenForName(const QString& name);

}  // namespace mevo
