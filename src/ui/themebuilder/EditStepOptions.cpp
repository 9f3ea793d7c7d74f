/*
 * Binds a column of checkboxes and a colour well to the model's draft theme. Data runs in a loop:
 * a click or a picked colour goes into the draft through editDraft, and showDraft copies the draft
 * back into the controls at construction and on each draftChanged. The controls keep no settings
 * of their own, so the draft decides what is shown. The loop stays one-way because only staff
 * actions write, never the refresh.
 */
#include "ui/themebuilder/EditStepOptions.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>

#include "models/themebuilder/BackgroundTiers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/ThemeDraftEdit.h"

namespace mevo {
namespace {

struct EditStepOption {
    const char* objectName;
    const char* label;
    const char* help;
    // A pointer to the Theme member this row edits. It lets one loop build and connect the rows
    // and another show them, so a further switch needs just an entry in kOptions.
    std::optional<bool> Theme::*field;
};

// In the order shown; a divider follows the second.
constexpr std::array kOptions = {
    EditStepOption{"hideAdjustToolsToggle", "Hide adjust tools",
                   "Removes the touch-up brush and edge-adjustment controls from the replacement screen, leaving "
                   "only background selection.",
                   &Theme::backgroundHideAdjustTools},
    EditStepOption{"hideTouchUpToggle", "Hide touch-up button",
                   "Hides only the touch-up brush \u2014 edge-adjustment sliders remain. Use Hide adjust tools to "
                   "remove all controls.",
                   &Theme::backgroundHideTouchUp},
    EditStepOption{"subjectZoomOnlyToggle", "Subject-only zoom",
                   "Zoom and pan only move the cut-out person \u2014 the canvas and background stay fixed in place.",
                   &Theme::backgroundSubjectZoomOnly},
    EditStepOption{"requireCoverCanvasToggle", "Require canvas coverage",
                   "Minimum zoom is clamped so the subject always fills the full canvas \u2014 it cannot be zoomed "
                   "out to expose blank edges.",
                   &Theme::backgroundRequireCoverCanvas},
};

}  // namespace

EditStepOptions::EditStepOptions(ThemeBuilderViewModel& model, DialogPresenter& dialogs, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("EditStepOptions");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (std::size_t index = 0; index < kOptions.size(); ++index) {
        const auto& option = kOptions[index];
        if (index == 2) column->addWidget(horizontalDivider(this));
        auto* toggle = new QCheckBox(tr(option.label), this);
        toggle->setObjectName(option.objectName);
        // clicked fires for a user's click but not for setChecked, so refreshing from the draft
        // cannot write back to it. The member pointer is copied into the lambda because the loop
        // variable is gone by the time of a click.
        connect(toggle, &QCheckBox::clicked, this, [this, field = option.field](bool on) {
            editDraft(model_, [&](Theme& theme) { theme.*field = themebuilder::switchedFlag(on); });
        });
        column->addWidget(toggle);
        column->addWidget(captionText(tr(option.help), TextTone::secondary, this));
        // Pushed in kOptions order; showDraft pairs toggles_[index] with kOptions[index] and
        // relies on it.
        toggles_.push_back(toggle);
    }
    column->addWidget(horizontalDivider(this));

    auto* stageRow = new QHBoxLayout();
    stageRow->setSpacing(12);
    stageToggle_ = new QCheckBox(tr("Custom stage color"), this);
    stageToggle_->setObjectName("stageColorToggle");
    stageToggle_->setMaximumWidth(200);
    // Turning the stage colour on or off is left to setStageColorEnabled, the counterpart of the
    // stageColorEnabled that showDraft reads the tick from.
    connect(stageToggle_, &QCheckBox::clicked, this, [this](bool on) {
        editDraft(model_, [&](Theme& theme) { themebuilder::setStageColorEnabled(theme, on); });
    });
    stageRow->addWidget(stageToggle_, 0, Qt::AlignLeft);
    stageColor_ = new ColorWell(dialogs, tr("Stage color"), this);
    stageColor_->setObjectName("stageColorWell");
    // The well emits this for a staff change only; the setColorText call in showDraft is silent,
    // so no edit follows from a refresh.
    connect(stageColor_, &ColorWell::colorTextEdited, this, [this](const QString& text) {
        editDraft(model_, [&](Theme& theme) { theme.bgScreenColor = text.toStdString(); });
    });
    stageRow->addWidget(stageColor_);
    stageRow->addStretch(1);
    column->addLayout(stageRow);
    column->addWidget(captionText(tr("Color shown behind the customer's cutout while they pick a new background. "
                                     "Off uses the theme's Background color."),
                                  TextTone::secondary, this));

    connect(&model_, &ThemeBuilderViewModel::draftChanged, this, &EditStepOptions::showDraft);
    // The first fill has to wait until toggles_ is complete and both stage controls exist, as
    // showDraft uses them all without checking.
    showDraft();
}

void EditStepOptions::showDraft() {
    const Theme& draft = model_.draft();
    for (std::size_t index = 0; index < kOptions.size(); ++index) {
        const QSignalBlocker quiet(toggles_[index]);
        // An absent flag shows as unticked, the same as a stored false.
        toggles_[index]->setChecked((draft.*(kOptions[index].field)).value_or(false));
    }
    const QSignalBlocker quiet(stageToggle_);
    stageToggle_->setChecked(themebuilder::stageColorEnabled(draft));
    // Visibility follows the presence of the text, not whether it reads as a colour, so a stored
    // text that cannot be read still shows its well and can be replaced there.
    stageColor_->setVisible(draft.bgScreenColor.has_value());
    // With no stage colour the hidden well is emptied too, so it does not hold on to the text of
    // an earlier draft.
    stageColor_->setColorText(QString::fromStdString(draft.bgScreenColor.value_or("")));
}

}  // namespace mevo
