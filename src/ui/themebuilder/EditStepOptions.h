#pragma once

#include <QWidget>
#include <vector>

class QCheckBox;

namespace mevo {

class ColorWell;
class DialogPresenter;
class ThemeBuilderViewModel;

// How the kiosk's background replacement screen behaves, on the model's draft: four
// independent switches (stored as true or absent) and the colour behind the cut-out.
class EditStepOptions : public QWidget {
    Q_OBJECT

public:
    EditStepOptions(ThemeBuilderViewModel& model, DialogPresenter& dialogs, QWidget* parent = nullptr);

private:
    void showDraft();

    ThemeBuilderViewModel& model_;
    std::vector<QCheckBox*> toggles_;
    QCheckBox* stageToggle_ = nullptr;
    ColorWell* stageColor_ = nullptr;
};

}  // namespace mevo
