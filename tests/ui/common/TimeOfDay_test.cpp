#include <gtest/gtest.h>

#include <QDateTime>

#include "ui/common/TimeOfDay.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

TEST(TimeOfDayTest, HourMinuteAndSecondInTheLocalesClock) {
    testing::TestApplication app;
    const QDateTime local(QDate(2026, 5, 1), QTime(15, 7, 42));
    const Clock::TimePoint time{std::chrono::milliseconds(local.toMSecsSinceEpoch())};
    // Some locale data puts a narrow no-break space before the day-period marker.
    QString english = timeOfDayText(time, QLocale(QLocale::English, QLocale::UnitedStates));
    english.replace(QChar(0x202f), QLatin1Char(' '));
    EXPECT_EQ(english, "3:07:42 PM");
    EXPECT_EQ(timeOfDayText(time, QLocale(QLocale::German, QLocale::Germany)), "15:07:42");
}

}  // namespace
}  // namespace mevo
