#pragma once

#include "models/themebuilder/ThemeBuilderSection.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {

struct PaneContext;

// What a pane hosting an editor gives it from its context: the pane's model and the section,
// the services, the background tasks, the settings writer and the dialogs. Package graphics
// on; no styling jump and no application state until the host sets them.
ThemeBuilderEditor::Inputs editorInputs(const PaneContext& context, ThemeBuilderViewModel& model,
                                        ThemeBuilderSection section);

}  // namespace mevo
