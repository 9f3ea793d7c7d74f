/*
 * Turns clock times into local calendar days and "yyyy-MM-dd" keys, and builds the labelled date
 * picker that the dated tabs place in their top row.
 */
#include "ui/analytics/DatedTab.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <chrono>

namespace mevo {

QDate localDate(Clock::TimePoint time) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Read back as local time, so the day turns at local midnight, not at UTC midnight.
    return QDateTime::fromMSecsSinceEpoch(milliseconds).date();
}

std::string dayKeyOf(const QDate& date) { return date.toString(Qt::ISODate).toStdString(); }

QDateEdit* dayPicker(const QDate& initial, const char* objectName, QHBoxLayout& row, QWidget* parent) {
    auto* label = new QLabel(QObject::tr("Date"), parent);
    auto* picker = new QDateEdit(initial, parent);
    picker->setObjectName(objectName);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat("yyyy-MM-dd");
    picker->setMaximumWidth(220);
    picker->setAccessibleName(label->text());
    // The buddy link ties the label to the picker for accessibility tools.
    label->setBuddy(picker);
    row.addWidget(label);
    row.addWidget(picker);
    return picker;
}

}  // namespace mevo
