/*
 * Builds the panel that sizes the package section heading and sets the colour and size of the
 * package names. Each row is bound to one Theme member by a member pointer, and the rows do not
 * depend on each other. The order in which they are added is simply their order from top to
 * bottom.
 */
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"
#include "ui/themebuilder/advanced/settings/SettingsColorRow.h"
#include "ui/themebuilder/advanced/settings/SettingsPanelWidgets.h"
#include "ui/themebuilder/advanced/settings/SettingsSizeRow.h"

namespace mevo {

QWidget* packageHeadingPanel(AdvancedThemeBuilder& builder, QWidget* parent) {
    auto& model = builder.model();
    auto* panel =
        settingsPanel("packageHeadingPanel", QObject::tr("Section heading"),
                      QObject::tr("\"SELECT PRINT PACKAGE\" \u2014 controls size; color is in Text Colors."), parent);
    auto* column = panelColumn(panel);
    // The default of 15 is also written out in the reset tooltip, so a change to one needs the
    // same change in the other.
    column->addWidget(new SettingsSizeRow(model, "packageSectionHeadingSize", &Theme::packageSectionHeadingSize, 15,
                                          QObject::tr("Back to default section heading size (15pt)"), panel));
    column->addWidget(horizontalDivider(panel));
    column->addWidget(panelTitle(QObject::tr("Package names"), panel));
    column->addWidget(
        panelHelp(QObject::tr("The name on each package card (CHRISTMAS CARD, DIGITAL FILE, etc.)."), panel));
    // With no colour of its own the row falls back to the theme's textOnBackground, and to white
    // if that gives no colour either.
    column->addWidget(new SettingsColorRow(model, *builder.services().dialogs,
                                           optionalColorRow("packageHeadingColor", QObject::tr("Package name color"),
                                                            Qt::white, QObject::tr("Back to the theme's text color"),
                                                            &Theme::packageHeadingColor, &Theme::textOnBackground),
                                           panel));
    // This row edits packageHeadingSize, not the packageSectionHeadingSize used above; the two
    // names are easy to swap and both members fit the same constructor.
    column->addWidget(new SettingsSizeRow(model, "packageHeadingSize", &Theme::packageHeadingSize, 14,
                                          QObject::tr("Back to the default package name size"), panel));
    return panel;
}

}  // namespace mevo
