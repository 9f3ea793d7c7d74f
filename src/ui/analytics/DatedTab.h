#pragma once

#include <QDate>
#include <QString>
#include <string>

#include "platform/Clock.h"

class QDateEdit;
class QHBoxLayout;
class QWidget;

namespace mevo {

// The local calendar day of `time`.
QDate localDate(Clock::TimePoint time);
// "yyyy-MM-dd" of a calendar day, whatever the locale.
std::string dayKeyOf(const QDate& date);

// The "Date" picker of the dated analytics tabs: date only, at most 220 px wide. Added to
// `row` with its label.
QDateEdit* dayPicker(const QDate& initial, const char* objectName, QHBoxLayout& row, QWidget* parent);

}  // namespace mevo
