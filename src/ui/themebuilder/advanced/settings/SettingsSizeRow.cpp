/*
 * Edits one optional text size of the draft with a slider, a value label and a reset link. Moving
 * the slider stores a number in the Theme member given to the constructor, and the link empties
 * that member. On draftChanged, refresh sets the widgets from the draft again, so changes made
 * elsewhere show up too.
 */
#include "ui/themebuilder/advanced/settings/SettingsSizeRow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/themebuilder/ScreenSettingsValues.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

namespace mevo {
namespace {

QLabel* digitsCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Digits of equal width keep the value from jittering while the slider moves.
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    useCaptionFont(*label);
    setTone(*label, TextTone::secondary);
    return label;
}

}  // namespace

SettingsSizeRow::SettingsSizeRow(ThemeBuilderViewModel& model, std::string field, std::optional<double> Theme::*member,
                                 double standard, const QString& resetTooltip, QWidget* parent)
    : QWidget(parent), model_(model), member_(member), standard_(standard) {
    setObjectName(controlName("sizeRow", field));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    column->addLayout(row);
    auto* caption = digitsCaption(QObject::tr("Size"), this);
    caption->setFixedWidth(30);
    row->addWidget(caption);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(controlName("slider", field));
    slider_->setRange(themebuilder::kMinimumTextSize, themebuilder::kMaximumTextSize);
    slider_->setSingleStep(1);
    // The default page step of QSlider is 10; with 1, a click in the groove or Page Up also moves
    // by a single point.
    slider_->setPageStep(1);
    slider_->setAccessibleName(QObject::tr("Size"));
    row->addWidget(slider_, 1);
    value_ = digitsCaption({}, this);
    value_->setObjectName(controlName("value", field));
    value_->setFixedWidth(40);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value_);
    reset_ = resetLink(field, this);
    reset_->setText(QObject::tr("Reset size"));
    reset_->setToolTip(resetTooltip);
    column->addWidget(reset_, 0, Qt::AlignLeft);

    connect(slider_, &QSlider::valueChanged, this, [this](int points) {
        // The first move makes an unset size explicit: going to 18 stores 18.0, and from then on
        // the reset link has something to clear.
        editDraft(model_, [&](Theme& draft) { draft.*member_ = static_cast<double>(points); });
    });
    // Empties the optional instead of storing the standard size, so the draft is back to having no
    // size of its own.
    connect(reset_, &QToolButton::clicked, this,
            [this] { editDraft(model_, [&](Theme& draft) { (draft.*member_).reset(); }); });
    connect(&model_, &ThemeBuilderViewModel::draftChanged, this, &SettingsSizeRow::refresh);
    refresh();
}

void SettingsSizeRow::refresh() {
    const auto stored = model_.draft().*member_;
    // setValue emits valueChanged when the position changes. Without showQuietly, merely showing a
    // stored 12.5 would overwrite it with a whole number, and an unset size would become a stored
    // one.
    showQuietly(slider_,
                [&](QSlider& slider) { slider.setValue(themebuilder::sizeSliderPosition(stored, standard_)); });
    value_->setText(QString::fromStdString(themebuilder::sizeLabel(stored, standard_)));
    // Presence decides, not the value: a stored size equal to the standard can still be reset.
    reset_->setVisible(stored.has_value());
}

}  // namespace mevo
