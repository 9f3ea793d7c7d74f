/*
 * Builds the panel for the cart bar's colour, its note and its START OVER switch. All three are
 * optional in the draft, and none stands for the default: the background colour, an empty note and
 * a visible button. The controls share only the model, each with its own way to read and write its
 * value.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "models/themebuilder/ScreenSettingsValues.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"
#include "ui/themebuilder/advanced/settings/SettingsColorRow.h"
#include "ui/themebuilder/advanced/settings/SettingsPanelWidgets.h"

namespace mevo {

QWidget* cartBarPanel(AdvancedThemeBuilder& builder, QWidget* parent) {
    auto& model = builder.model();
    auto* panel = settingsPanel("cartBarPanel", QObject::tr("Cart bar"), {}, parent);
    auto* column = panelColumn(panel);
    // While no colour is stored the row is given the theme's background as its fallback;
    // transparent is used only if no colour results from either.
    column->addWidget(
        new SettingsColorRow(model, *builder.services().dialogs,
                             optionalColorRow("cartBarColor", QObject::tr("Cart bar color"), Qt::transparent,
                                              QObject::tr("Back to transparent (blends with background)"),
                                              &Theme::cartBarColor, &Theme::background),
                             panel));

    // The caption, field and help text get a container of their own, so their 4 pixel spacing does
    // not depend on the panel's column.
    auto* note = new QWidget(panel);
    auto* noteColumn = new QVBoxLayout(note);
    noteColumn->setContentsMargins(0, 0, 0, 0);
    noteColumn->setSpacing(4);
    noteColumn->addWidget(new QLabel(QObject::tr("Cart bar note"), note));
    noteColumn->addWidget(draftTextField(
        model, "cartBarNote", QObject::tr("e.g. NOTE: Cash only today"),
        [](const Theme& draft) { return QString::fromStdString(draft.cartBarNote.value_or("")); },
        [](Theme& draft, const QString& typed) {
            // The typed text is not stored as it is: cartBarNoteValue decides what the draft
            // holds, and an unset note reads back as an empty field.
            draft.cartBarNote = themebuilder::cartBarNoteValue(typed.toStdString());
        },
        note));
    noteColumn->addWidget(panelHelp(
        QObject::tr("Short operator message displayed on the left side of the cart bar. Leave blank to hide."), note));
    column->addWidget(note);

    // Offered unless switched off: on stores none, off stores false, never true.
    auto* startOver = draftSwitch(
        model, "showStartOver", QObject::tr("Show START OVER button"),
        [](const Theme& draft) { return draft.showStartOver.value_or(true); },
        [](Theme& draft, bool on) { draft.showStartOver = on ? std::nullopt : std::optional<bool>(false); }, panel);
    startOver->setToolTip(QObject::tr("Hides the START OVER escape hatch from the cart bar. Use Save above to apply."));
    column->addWidget(startOver);
    return panel;
}

}  // namespace mevo
