/*
 * Builds the panel that switches the automatic return to the home screen on or off and steps its
 * seconds. The draft's optional timeout is the only state: none means off, a value means on. The
 * switch and the step buttons only write the draft, and its change signal then updates the
 * stepper's label and visibility. A new control should follow the same path and leave the label
 * alone.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/themebuilder/ScreenSettingsValues.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"
#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"
#include "ui/themebuilder/advanced/settings/SettingsPanelWidgets.h"

namespace mevo {
namespace {

// Shared by the switch and by the object names of the stepper, its label and its buttons, so a
// lookup by name depends on this text.
constexpr std::string_view kField = "orderConfirmationTimeout";

// The kind keeps the two buttons' object names apart, while the accessible name puts into words
// what a bare plus or minus sign does not say.
QToolButton* stepButton(const char* kind, const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(controlName(kind, kField));
    button->setText(text);
    button->setAccessibleName(name);
    // Holding the button down emits clicked again and again, so each repeat is one more step and
    // one more draft edit.
    button->setAutoRepeat(true);
    return button;
}

}  // namespace

// The stepper is a label between two buttons: a spin box would clamp a stored 0 or 300 the
// moment it showed it.
QWidget* autoReturnPanel(AdvancedThemeBuilder& builder, QWidget* parent) {
    auto& model = builder.model();
    auto* panel = settingsPanel("autoReturnPanel", QObject::tr("Auto-return to home"),
                                QObject::tr("After an order is confirmed, the kiosk returns to the home screen "
                                            "automatically after the timer expires. Guests can still tap START NEW "
                                            "ORDER at any time."),
                                parent);
    auto* column = panelColumn(panel);
    auto* toggle = draftSwitch(
        model, kField, QObject::tr("Auto-return after idle time"),
        [](const Theme& draft) { return draft.orderConfirmationTimeout.has_value(); },
        [](Theme& draft, bool on) {
            // Switching off drops the seconds, so switching on again starts from kAutoReturnStart
            // and not from the number set before.
            draft.orderConfirmationTimeout = on ? std::optional(themebuilder::kAutoReturnStart) : std::nullopt;
        },
        panel);
    toggle->setToolTip(QObject::tr("Use Save above to apply."));
    column->addWidget(toggle);

    auto* stepper = new QWidget(panel);
    stepper->setObjectName(controlName("stepper", kField));
    auto* row = new QHBoxLayout(stepper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* value = new QLabel(stepper);
    value->setObjectName(controlName("value", kField));
    row->addWidget(value);
    row->addStretch(1);
    auto* down = stepButton("stepDown", QStringLiteral("\u2212"), QObject::tr("Fewer seconds"), stepper);
    auto* up = stepButton("stepUp", QStringLiteral("+"), QObject::tr("More seconds"), stepper);
    row->addWidget(down);
    row->addWidget(up);
    column->addWidget(stepper);

    // The lambdas hold the model through a QPointer, which turns null when the model is destroyed,
    // so a late click or signal ends at the null check.
    QPointer<ThemeBuilderViewModel> guard(&model);
    const auto step = [guard](int steps) {
        // The edit below dereferences the optional, so a draft without a timeout has to leave
        // here.
        if (!guard || !guard->draft().orderConfirmationTimeout) return;
        editDraft(*guard, [&](Theme& draft) {
            draft.orderConfirmationTimeout = themebuilder::steppedTimeout(*draft.orderConfirmationTimeout, steps);
        });
    };
    QObject::connect(down, &QToolButton::clicked, stepper, [step] { step(-1); });
    QObject::connect(up, &QToolButton::clicked, stepper, [step] { step(1); });
    // With no timeout the whole stepper is hidden and the label keeps its old text, which is
    // replaced before the label matters again.
    const auto show = [guard, stepper, value] {
        if (!guard) return;
        const auto& seconds = guard->draft().orderConfirmationTimeout;
        stepper->setVisible(seconds.has_value());
        if (seconds) value->setText(QString::fromStdString(themebuilder::secondsLabel(*seconds)));
    };
    // Connecting does not run the slot, so this first call fills in the label and visibility from
    // the current draft.
    show();
    // The stepper is the context object: the connection ends with it, and the plain pointers
    // captured in show are not used afterwards.
    QObject::connect(&model, &ThemeBuilderViewModel::draftChanged, stepper, show);
    return panel;
}

}  // namespace mevo
