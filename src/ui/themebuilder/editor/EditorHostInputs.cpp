/*
 * Copies a pane's context into the inputs an editor is built from.
 */
#include "ui/themebuilder/editor/EditorHostInputs.h"

#include "ui/pane/PaneContext.h"

namespace mevo {

ThemeBuilderEditor::Inputs editorInputs(const PaneContext& context, ThemeBuilderViewModel& model,
                                        ThemeBuilderSection section) {
    ThemeBuilderEditor::Inputs inputs;
    // Kept as a pointer, so the model has to outlive every use of the returned inputs.
    inputs.model = &model;
    inputs.section = section;
    inputs.themes = context.services.themes;
    inputs.settings = context.services.settings;
    inputs.tasks = context.tasks;
    inputs.settingsWriter = context.settingsWriter;
    inputs.dialogs = context.dialogs;
    inputs.services = context.services;
    return inputs;
}

}  // namespace mevo
