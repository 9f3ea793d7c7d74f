/*
 * Puts together the panel for the home screen's welcome title, subtitle and text colour. The two
 * texts are tied straight to string fields of the draft, and the colour row handles the
 * "home.welcome" text colour entry. Nothing is kept here after building: the widgets carry their
 * own connections to the model.
 */
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"
#include "ui/themebuilder/advanced/settings/SettingsColorRow.h"
#include "ui/themebuilder/advanced/settings/SettingsPanelWidgets.h"

namespace mevo {
namespace {

// The welcome lines are plain texts: stored as typed, an empty one included.
QLineEdit* welcomeField(ThemeBuilderViewModel& model, const char* field, const QString& placeholder,
                        std::string Theme::*member, QWidget* parent) {
    // A member pointer names a field and not an object, so the same pointer serves both to read
    // the current draft and to change the Theme that editDraft passes in.
    return draftTextField(
        model, field, placeholder, [member](const Theme& draft) { return QString::fromStdString(draft.*member); },
        [member](Theme& draft, const QString& typed) { draft.*member = typed.toStdString(); }, parent);
}

}  // namespace

QWidget* welcomePanel(AdvancedThemeBuilder& builder, QWidget* parent) {
    auto& model = builder.model();
    auto* panel = settingsPanel("welcomePanel", QObject::tr("Welcome text"),
                                QObject::tr("Drawn over the home screen artwork. Clear both fields to show no text at "
                                            "all (for artwork with its own headline). Use Save above to apply."),
                                parent);
    auto* column = panelColumn(panel);
    // The panel is the parent of its parts, so deleting it also ends their connections to the
    // model.
    column->addWidget(welcomeField(model, "welcomeTitle", QObject::tr("Welcome title"), &Theme::welcomeTitle, panel));
    column->addWidget(
        welcomeField(model, "welcomeSubtitle", QObject::tr("Welcome subtitle"), &Theme::welcomeSubtitle, panel));
    column->addWidget(horizontalDivider(panel));
    column->addWidget(panelSubheading(QObject::tr("Text color"), panel));
    // The `true` makes textOnPrimary the colour shown while the entry is unset. The dialogs
    // service is dereferenced here, so it must exist before the panel is built.
    column->addWidget(new SettingsColorRow(model, *builder.services().dialogs,
                                           textColorRow("home.welcome", QObject::tr("Welcome text color"), true,
                                                        QObject::tr("Back to the theme's text color")),
                                           panel));
    return panel;
}

}  // namespace mevo
