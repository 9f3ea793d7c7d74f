#pragma once

#include <QSpinBox>

#include "state/OverrideRows.h"

namespace mevo {

// A number row's stepper: "90s", or the row's word for 0. A stored value outside the
// bounds shows as it is; the first step then brings it to the nearest bound.
class OverrideStepper : public QSpinBox {
    Q_OBJECT

public:
    OverrideStepper(const OverrideRow& row, QWidget* parent = nullptr);
    // Shows `value` without a change signal, widening the range only as far as it needs.
    void showValue(std::int64_t value);
    void stepBy(int steps) override;

protected:
    QString textFromValue(int value) const override;
    StepEnabled stepEnabled() const override;

private:
    const OverrideRow& row_;
};

}  // namespace mevo
