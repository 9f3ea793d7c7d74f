/*
 * Assembles a horizontal line of caption, integer slider and value label, and hands back pointers
 * to the parts. It connects nothing and sets no value: the caller wires the slider and fills the
 * value label itself. The widgets belong to the parent through the row.
 */
#include "ui/themebuilder/advanced/kit/SliderRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

namespace mevo {
namespace {

// The width is fixed so that the slider does not shift or resize as the figure changes, say from 9
// to 10 digits' worth of text.
QLabel* figureLabel(const QString& text, int width, Qt::Alignment alignment, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    useCaptionFont(*label);
    setTone(*label, TextTone::secondary);
    label->setFixedWidth(width);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

}  // namespace

SliderRow sliderRow(std::string_view field, const QString& caption, int minimum, int maximum,
                    const SliderRowLayout& layout, QWidget* parent) {
    SliderRow made;
    made.row = new QWidget(parent);
    auto* line = new QHBoxLayout(made.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(layout.spacing);
    line->addWidget(figureLabel(caption, layout.captionWidth, Qt::AlignHCenter, made.row));
    made.slider = new QSlider(Qt::Horizontal, made.row);
    made.slider->setObjectName(controlName("slider", field));
    made.slider->setRange(minimum, maximum);
    made.slider->setAccessibleName(caption);
    // The slider alone has a stretch factor, so it takes all the width that the two labels leave.
    line->addWidget(made.slider, 1);
    // Stays empty until the caller writes a figure into it.
    made.value = figureLabel({}, layout.valueWidth, Qt::AlignRight, made.row);
    made.value->setObjectName(controlName("value", field));
    line->addWidget(made.value);
    return made;
}

}  // namespace mevo
