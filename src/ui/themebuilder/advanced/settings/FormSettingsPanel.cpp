/*
 * Builds a panel with a single switch for pre-filling the guest's email address and a help text
 * set under the switch's label. The switch writes the draft at once.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"
#include "ui/themebuilder/advanced/settings/SettingsPanelWidgets.h"

namespace mevo {

QWidget* formSettingsPanel(AdvancedThemeBuilder& builder, QWidget* parent) {
    auto* panel = settingsPanel("formSettingsPanel", QObject::tr("Form settings"), {}, parent);
    auto* column = panelColumn(panel);
    // Written as true or none, never false.
    auto* toggle = draftSwitch(
        builder.model(), "digitalDownloadAutoFillEmail", QObject::tr("Pre-fill email address"),
        [](const Theme& draft) { return draft.digitalDownloadAutoFillEmail == true; },
        [](Theme& draft, bool on) {
            // Switching off clears the field. The read function above compares the optional with
            // true, so none and a stored false both show as off.
            draft.digitalDownloadAutoFillEmail = on ? std::optional<bool>(true) : std::nullopt;
        },
        panel);
    toggle->setToolTip(QObject::tr("Use Save above to apply."));
    column->addWidget(toggle);
    // The switch's second line wraps under its label rather than being cut.
    auto* detail = panelHelp(
        QObject::tr("If the guest already entered their email earlier in the flow, fill it in automatically."), panel);
    detail->setObjectName("autoFillDetail");
    // The indent is the indicator's width plus its gap to the label: 16 and 6 would give 22
    // pixels. It is read from the style once, when the panel is built, and lines the help text up
    // with the label.
    detail->setContentsMargins(toggle->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                   toggle->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                               0, 0, 0);
    column->addWidget(detail);
    return panel;
}

}  // namespace mevo
