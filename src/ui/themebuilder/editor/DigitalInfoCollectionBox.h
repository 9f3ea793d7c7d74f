#pragma once

#include <QWidget>

namespace mevo {

class SegmentedPicker;
class ThemeBuilderEditor;

// How the kiosk asks for contact details when the cart holds a digital package: a dialog
// (stored absent) or a screen of its own ("fullscreen"), whose styling the button opens.
class DigitalInfoCollectionBox : public QWidget {
    Q_OBJECT

public:
    DigitalInfoCollectionBox(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    SegmentedPicker* presentation_ = nullptr;
    QWidget* styleScreen_ = nullptr;
};

}  // namespace mevo
