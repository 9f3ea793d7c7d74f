#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace mevo {

class SegmentedPicker;
class ThemeBuilderEditor;

// Screens & Flow: under "Theme", how this theme presents code entry, templates, several
// photos per code and the package screen; under "Fleet — all kiosks", the settings pushed to
// every kiosk.
class ScreensFlowSection : public QWidget {
    Q_OBJECT

public:
    ScreensFlowSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    SegmentedPicker* presentation_ = nullptr;
    QWidget* styleScreen_ = nullptr;
    QLineEdit* declineDelay_ = nullptr;
};

QWidget* screensAndFlowSection(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
