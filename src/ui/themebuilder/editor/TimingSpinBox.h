#pragma once

#include <QSpinBox>

#include "models/themebuilder/MediaArtworkRules.h"

namespace mevo {

class ThemeBuilderEditor;

// A stepper over one carousel timing field of the draft, showing its value with the unit
// ("30s idle", "5s", "0.9s"). Stepping or typing writes the draft (the default stores the
// field absent); a draft change from elsewhere is shown without writing back.
class TimingSpinBox : public QSpinBox {
    Q_OBJECT

public:
    TimingSpinBox(ThemeBuilderEditor& editor, const themebuilder::TimingStepper& stepper, QWidget* parent = nullptr);

    // Shows the draft's value.
    void showDraft();

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;

private:
    ThemeBuilderEditor& editor_;
    themebuilder::TimingStepper stepper_;
};

}  // namespace mevo
