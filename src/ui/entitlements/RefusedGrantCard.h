#pragma once

#include <QFrame>
#include <QLocale>
#include <functional>
#include <optional>

#include "platform/Clock.h"
#include "services/cloud/EntitlementGrant.h"

namespace mevo {

// When a refused grant is tried again by itself, in the local zone: soon once due, the time
// alone later today, weekday and time on another day; empty without a date.
QString nextRetryLine(const std::optional<Clock::TimePoint>& date, Clock::TimePoint now, const QLocale& locale = {});

// One grant the gallery refused: the sale and photo code, the reason in staff words, when it
// is tried again, its account and sale id (selectable), and "Remove".
class RefusedGrantCard : public QFrame {
    Q_OBJECT

public:
    RefusedGrantCard(const EntitlementGrant& grant, Clock::TimePoint now, std::function<void()> remove,
                     QWidget* parent = nullptr);
};

}  // namespace mevo
