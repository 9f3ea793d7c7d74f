#pragma once

#include <QString>
#include <string_view>

class QLabel;
class QSlider;
class QWidget;

namespace mevo {

// One slider line of the inspector: a short caption, an integer slider ("slider_" + field)
// and the value's label ("value_" + field), caption-sized with the digits lined up.
struct SliderRow {
    QWidget* row = nullptr;
    QSlider* slider = nullptr;
    QLabel* value = nullptr;
};
struct SliderRowLayout {
    int captionWidth = 0;
    int valueWidth = 0;
    int spacing = 6;
};
SliderRow sliderRow(std::string_view field, const QString& caption, int minimum, int maximum,
                    const SliderRowLayout& layout, QWidget* parent);

}  // namespace mevo
