/*
 * A spin box that edits one timing value of the draft, with its range, step, text and parsing
 * taken from the stepper. Value changes go into the draft, and draft changes come back through
 * showDraft().
 */
#include "ui/themebuilder/editor/TimingSpinBox.h"

#include <QSignalBlocker>

#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {

TimingSpinBox::TimingSpinBox(ThemeBuilderEditor& editor, const themebuilder::TimingStepper& stepper, QWidget* parent)
    : QSpinBox(parent), editor_(editor), stepper_(stepper) {
    // Must come before showDraft(): setValue() clamps to the range, which is 0 to 99 by default.
    setRange(stepper_.minimum, stepper_.maximum);
    setSingleStep(stepper_.step);
    setMaximumWidth(220);
    setMinimumWidth(120);
    showDraft();
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        editor_.changeDraft([&](Theme& draft) { themebuilder::writeTimingValue(draft, stepper_, value); });
    });
    connect(&editor_.model(), &ThemeBuilderViewModel::draftChanged, this, &TimingSpinBox::showDraft);
}

void TimingSpinBox::showDraft() {
    const int shown = themebuilder::shownTimingValue(editor_.model().draft(), stepper_);
    if (shown == value()) return;
    // Showing a stored value, even one clamped to the range, must not write to the draft.
    const QSignalBlocker quiet(this);
    setValue(shown);
}

QString TimingSpinBox::textFromValue(int value) const {
    return QString::fromStdString(themebuilder::timingText(stepper_, value));
}

int TimingSpinBox::valueFromText(const QString& text) const {
    // Text that cannot be parsed keeps the current value.
    return themebuilder::timingValue(stepper_, text.toStdString()).value_or(value());
}

QValidator::State TimingSpinBox::validate(QString& text, int&) const {
    const auto typed = themebuilder::timingValue(stepper_, text.toStdString());
    // Intermediate, not Invalid, which would refuse the keystroke and block half-typed values.
    if (!typed) return QValidator::Intermediate;
    return *typed >= minimum() && *typed <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

}  // namespace mevo
