/*
 * Builds the panel for the theme's background and body text colours, each edited by a colour row
 * of its own. A row reaches its colour through a pointer to a plain string member of Theme, so it
 * always has a value, even if that is empty text. Both rows write straight into the draft.
 */
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"
#include "ui/themebuilder/advanced/settings/SettingsColorRow.h"
#include "ui/themebuilder/advanced/settings/SettingsPanelWidgets.h"

namespace mevo {
namespace {

// A colour that is always set: no fallback field and no Reset.
ColorRowSpec bodyColorRow(const char* field, const QString& label, QColor fixed, std::string Theme::*member) {
    // The empty reset tooltip is what keeps the row from building a Reset link. The member cannot
    // hold none, so a pick that comes back as none is stored as an empty string.
    return {
        .field = field,
        .label = label,
        .fixed = fixed,
        .resetTooltip = {},
        .value = [member](const Theme& draft) { return std::optional<std::string>(draft.*member); },
        .fallback = {},
        .write = [member](Theme& draft,
                          const std::optional<std::string>& value) { draft.*member = value.value_or(""); },
    };
}

}  // namespace

QWidget* bodyDefaultsPanel(AdvancedThemeBuilder& builder, QWidget* parent) {
    auto& model = builder.model();
    // The presenter is dereferenced here, so the builder's services must already hold one when the
    // panel is built.
    auto& dialogs = *builder.services().dialogs;
    auto* panel = settingsPanel(
        "bodyDefaultsPanel", QObject::tr("Body defaults"),
        QObject::tr("Global fallbacks every screen inherits. Override per-screen with Text Colors."), parent);
    auto* column = panelColumn(panel);
    column->addWidget(horizontalDivider(panel));
    column->addWidget(new SettingsColorRow(
        model, dialogs, bodyColorRow("background", QObject::tr("Background color"), Qt::black, &Theme::background),
        panel));
    column->addWidget(new SettingsColorRow(
        model, dialogs,
        bodyColorRow("textOnBackground", QObject::tr("Body text color"), Qt::white, &Theme::textOnBackground), panel));
    column->addWidget(panelHelp(QObject::tr("Use Save above to apply. Same values as the Colors tab."), panel));
    return panel;
}

}  // namespace mevo
