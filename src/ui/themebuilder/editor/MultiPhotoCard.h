#pragma once

#include <QWidget>

class QComboBox;
class QSpinBox;

namespace mevo {

class PackageListPicker;
class ThemeBuilderEditor;

// How a theme sells when one photo code returns several images: the purchase rule, the
// à la carte menu (only for that rule) and the cap on free prints.
class MultiPhotoCard : public QWidget {
    Q_OBJECT

public:
    MultiPhotoCard(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    QComboBox* rule_ = nullptr;
    QWidget* alaCarte_ = nullptr;
    PackageListPicker* menu_ = nullptr;
    QSpinBox* freePrints_ = nullptr;
};

}  // namespace mevo
