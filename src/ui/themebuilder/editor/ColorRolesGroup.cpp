/*
 * Builds the rows that edit the theme's colour roles from the kColorRoles table. Each row reaches
 * its colour through the pointer to a Theme member held in the role, so one function serves all of
 * them. The draft is the only store: edits go in through changeDraft, and draftChanged brings the
 * text back to the well.
 */
#include "ui/themebuilder/editor/ColorRolesGroup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "models/themebuilder/LookSectionRows.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/StylingSection.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {

QWidget* colorRolesGroup(ThemeBuilderEditor& editor, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName("ColorRolesGroup");
    auto* layout = package_section::column(block, 10);
    for (const auto& role : themebuilder::kColorRoles) layout->addWidget(colorRoleRow(editor, role, block));
    return block;
}

// The editor and its model are captured by reference in the handlers, so both must outlive the
// row.
QWidget* colorRoleRow(ThemeBuilderEditor& editor, const themebuilder::ColorRole& role, QWidget* parent) {
    auto& model = editor.model();
    const QString label = translatedTitle(role.label);
    auto* control = new QWidget(parent);
    auto* line = new QHBoxLayout(control);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* well = new ColorWell(*editor.inputs().dialogs, label, control);
    well->setObjectName("colorRoleWell");
    well->setTextColumnWidth(80);
    line->addWidget(well);
    auto* help = new ElidedLabel(translatedTitle(role.help), control);
    help->setObjectName("colorRoleHelp");
    useCaptionFont(*help);
    setTone(*help, TextTone::secondary);
    line->addWidget(help, 1);

    // Copied so that the handlers do not depend on the role reference after this function returns.
    const auto field = role.field;
    const auto show = [well, &model, field] { well->setColorText(QString::fromStdString(model.draft().*field)); };
    show();
    // With the well as context object, the connection ends when the well is destroyed, and show
    // cannot run on a dead widget.
    QObject::connect(&model, &ThemeBuilderViewModel::draftChanged, well, show);
    // The text is stored exactly as the well reports it, with no check or normalising here.
    QObject::connect(well, &ColorWell::colorTextEdited, well, [&editor, field](const QString& text) {
        editor.changeDraft([&](Theme& draft) { draft.*field = text.toStdString(); });
    });
    auto* row = lineRow(label, control, parent);
    row->setObjectName("ColorRoleRow");
    row->setProperty("role", label);
    return row;
}

}  // namespace mevo
