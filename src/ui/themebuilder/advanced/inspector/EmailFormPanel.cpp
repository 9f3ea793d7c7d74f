/*
 * Ties three sliders to three optional fields of the theme draft through one table of axes. A
 * moved slider is turned into a value and written to the draft; when the model reports
 * draftChanged, showDraft sets sliders, labels and the reset link from it. rows_ is filled in the
 * table's order, and showDraft pairs the two by index.
 */
#include "ui/themebuilder/advanced/inspector/EmailFormPanel.h"

#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <functional>
#include <string>

#include "models/themebuilder/BuilderLoadKeys.h"
#include "models/themebuilder/ValueLabels.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/advanced/inspector/InspectorText.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

namespace mevo {

// One slider: its field, its stand-in while unset, the slider's integer range over the
// field's scale, how a position is written and how a value reads.
struct EmailFormPanel::Axis {
    const char* letter;
    std::string_view name;
    std::optional<double> Theme::*field;
    // In the field's own unit, not in slider steps: 800 for the width, which is position 80.
    double unset;
    double scale;  // slider position = value * scale
    int minimum;
    int maximum;
    // The way back from position to value, rounded: 42 gives 0.42 on the Y axis, 80 gives 800 for
    // the width.
    std::function<double(int)> written;
    std::function<std::string(double)> label;
};

namespace {

// Static, since the slider callbacks hold references to its entries for as long as the panel
// lives.
const std::array<EmailFormPanel::Axis, 3>& axes() {
    static const std::array<EmailFormPanel::Axis, 3> table = {{
        {"Y", "emailFormY", &Theme::emailFormY, 0.42, 100, 10, 70,
         [](int position) { return themebuilder::roundedToHundredths(position / 100.0); }, themebuilder::percentLabel},
        {"X", "emailFormX", &Theme::emailFormX, 0.5, 100, 0, 100,
         [](int position) { return themebuilder::roundedToHundredths(position / 100.0); }, themebuilder::percentLabel},
        {"W", "emailFormWidth", &Theme::emailFormWidth, 800, 0.1, 40, 140,
         [](int position) { return themebuilder::roundedToTens(position * 10.0); },
         [](double width) { return themebuilder::wholeNumberLabel(width, 400, 1400); }},
    }};
    return table;
}

}  // namespace

EmailFormPanel::EmailFormPanel(ThemeBuilderViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("emailFormPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(calloutTitle(tr("Form position & size"), this));
    column->addWidget(captionText(tr("Drag the email field on the preview to position it over your background "
                                     "artwork. Use Save above to apply."),
                                  TextTone::secondary, this));
    for (const auto& axis : axes()) {
        auto row = sliderRow(axis.name, QString::fromLatin1(axis.letter), axis.minimum, axis.maximum, {14, 36, 6}, this);
        connect(row.slider, &QSlider::valueChanged, this, [this, &axis](int position) {
            editDraft(model_, [&](Theme& draft) { draft.*axis.field = axis.written(position); });
        });
        column->addWidget(row.row);
        rows_.push_back(row);
    }
    reset_ = resetLink("emailForm", this);
    reset_->setText(tr("Reset to default"));
    reset_->setToolTip(tr("Returns the form to its natural centered position and default width"));
    connect(reset_, &QToolButton::clicked, this, [this] {
        // Three changes, as the preview's drag makes them.
        for (const auto& axis : axes()) editDraft(model_, [&](Theme& draft) { draft.*axis.field = std::nullopt; });
    });
    column->addWidget(reset_, 0, Qt::AlignLeft);
    // Connected after the loop, because showDraft expects a row for every axis.
    connect(&model_, &ThemeBuilderViewModel::draftChanged, this, &EmailFormPanel::showDraft);
    showDraft();
}

void EmailFormPanel::showDraft() {
    const Theme& draft = model_.draft();
    bool anySet = false;
    for (std::size_t index = 0; index < axes().size(); ++index) {
        const auto& axis = axes()[index];
        const auto& stored = draft.*axis.field;
        anySet = anySet || stored.has_value();
        const double value = stored.value_or(axis.unset);
        showQuietly(rows_[index].slider, [&](QSlider& slider) {
            slider.setValue(themebuilder::sliderPosition(value, axis.scale, axis.minimum, axis.maximum));
        });
        // Written from the value itself, not from the slider's position, which is held to whole
        // steps.
        rows_[index].value->setText(QString::fromStdString(axis.label(value)));
    }
    reset_->setVisible(anySet);
}

}  // namespace mevo
