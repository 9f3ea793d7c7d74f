/*
 * Sounds the alert through Qt's application-wide beep, without a sound file.
 */
#include "ui/health/AlertSound.h"

#include <QApplication>

namespace mevo {

void SystemAlertSound::play() { QApplication::beep(); }

}  // namespace mevo
