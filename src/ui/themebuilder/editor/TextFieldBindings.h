#pragma once

#include <string>

#include "models/Theme.h"

class QLineEdit;

namespace mevo {

class ThemeBuilderViewModel;

// Ties a line edit to a text field of the draft that is always present: each keystroke
// stores exactly what was typed, the empty text included; a draft change from elsewhere
// shows in the field unless the field already holds that text, so focus and cursor stay.
void bindDraftDirectTextField(QLineEdit* field, ThemeBuilderViewModel& model, std::string Theme::*member);

// The same for the display name being edited.
void bindDisplayNameField(QLineEdit* field, ThemeBuilderViewModel& model);

}  // namespace mevo
