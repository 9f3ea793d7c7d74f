#include <QLabel>
#include <QVBoxLayout>

#include "models/ScreenArtworkCatalog.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"
#include "ui/themebuilder/advanced/settings/SettingsColorRow.h"
#include "ui/themebuilder/advanced/settings/SettingsPanelWidgets.h"

namespace mevo {

// The rows are the selected screen's, made once: a new screen gets a new panel.
QWidget* textColorsPanel(AdvancedThemeBuilder& builder, QWidget* parent) {
    auto* panel = settingsPanel("textColorsPanel", QObject::tr("Text colors"),
                                QObject::tr("Recolor this screen's text sections. Unset sections use the theme's main "
                                            "text colors. Use Save above to apply."),
                                parent);
    auto* column = panelColumn(panel);
    for (const auto& section : ScreenArtworkCatalog::textSlots(builder.selectedScreen().key)) {
        // The catalogue's name as it is: it is not looked up for translation.
        column->addWidget(
            new SettingsColorRow(builder.model(), *builder.services().dialogs,
                                 textColorRow(section.key, QString::fromStdString(section.displayName),
                                              section.onPrimary, QObject::tr("Back to the theme's main text color")),
                                 panel));
    }
    return panel;
}

}  // namespace mevo
