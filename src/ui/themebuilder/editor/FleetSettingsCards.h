#pragma once

#include <QWidget>

class QLabel;

namespace mevo {

class ThemeBuilderEditor;

// The fleet half of Screens & Flow: kiosk settings every kiosk follows, held in the editor's
// state until "Save & Push to Kiosks" stores them and sends them to the kiosks online; and
// the two contact delivery switches, written as soon as staff change them.
class FleetSettingsCards : public QWidget {
    Q_OBJECT

public:
    FleetSettingsCards(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void showPushResult();

    ThemeBuilderEditor& editor_;
    QLabel* pushResult_ = nullptr;
};

}  // namespace mevo
