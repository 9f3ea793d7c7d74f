#pragma once

#include <QLocale>
#include <QString>

#include "platform/Clock.h"

namespace mevo {

// Hour, minute and second of `time` in local time, in the locale's own clock: "3:07:42 PM"
// in en_US, "15:07:42" in de_DE.
QString timeOfDayText(Clock::TimePoint time, const QLocale& locale = QLocale());

}  // namespace mevo
