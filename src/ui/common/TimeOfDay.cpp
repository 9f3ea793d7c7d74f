#include "ui/common/TimeOfDay.h"

#include <QDateTime>
#include <chrono>

namespace mevo {

QString timeOfDayText(Clock::TimePoint time, const QLocale& locale) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const QTime local = QDateTime::fromMSecsSinceEpoch(millis).time();
    // The locale's short clock has no seconds and its long one names the time zone: the
    // short pattern with seconds after the minutes keeps the locale's hour style and marker.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("ss"))) {
        const auto minutes = format.indexOf(QLatin1String("mm"));
        if (minutes >= 0) format.insert(minutes + 2, QLatin1String(":ss"));
    }
    return locale.toString(local, format);
}

}  // namespace mevo
