#include "ui/devices/OverrideStepper.h"

#include <QSignalBlocker>
#include <algorithm>
#include <limits>

namespace mevo {
namespace {

int toInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

OverrideStepper::OverrideStepper(const OverrideRow& row, QWidget* parent) : QSpinBox(parent), row_(row) {
    setRange(toInt(row.lower), toInt(row.upper));
    setSingleStep(toInt(row.step));
    setSuffix("s");
    if (row.zeroText && row.lower == 0) setSpecialValueText(row.zeroText);
    setKeyboardTracking(false);
    setAccelerated(true);
}

void OverrideStepper::showValue(std::int64_t value) {
    const QSignalBlocker blocker(this);
    const int shown = toInt(value);
    setRange(std::min(shown, toInt(row_.lower)), std::max(shown, toInt(row_.upper)));
    // The special word stands for 0 only, never for a widened minimum.
    setSpecialValueText(row_.zeroText && minimum() == 0 ? row_.zeroText : "");
    setValue(shown);
}

void OverrideStepper::stepBy(int steps) {
    const std::int64_t next = steppedNumber(row_, value(), steps);
    setRange(toInt(row_.lower), toInt(row_.upper));
    setSpecialValueText(row_.zeroText && row_.lower == 0 ? row_.zeroText : "");
    // Narrowing the range may already move the value there; either way one change is signalled.
    setValue(toInt(next));
}

QString OverrideStepper::textFromValue(int value) const {
    // The suffix is added by the box itself.
    return QString::number(value);
}

QAbstractSpinBox::StepEnabled OverrideStepper::stepEnabled() const {
    // Outside the bounds both ways lead to the nearest bound.
    if (value() < row_.lower || value() > row_.upper) return StepUpEnabled | StepDownEnabled;
    return QSpinBox::stepEnabled();
}

}  // namespace mevo
