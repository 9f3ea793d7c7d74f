#pragma once

#include "models/themebuilder/DraftBindings.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace mevo {

class ThemeBuilderViewModel;

// Ties a line edit to one optional text field of the model's draft: each edit writes the
// draft (blank stores absent, else the text as typed); a draft change from elsewhere shows
// in the field, while a field whose text already stands for the draft is left alone, so
// focus, cursor and typed blanks stay.
void bindDraftTextField(QLineEdit* field, ThemeBuilderViewModel& model, themebuilder::DraftTextField member);

// Ties a combo box whose items carry their stored value as data ("" for not set) to one
// field: a choice by staff writes it, a draft change selects the matching item, or none
// when no item matches (the stored value is kept). Filling the box never writes.
void bindDraftPicker(QComboBox* picker, ThemeBuilderViewModel& model, themebuilder::DraftTextField member);

// The same rules for several lines of text; line breaks are kept as typed. The box's height
// follows its content between 2 and 4 lines.
void bindDraftTextEdit(QPlainTextEdit* box, ThemeBuilderViewModel& model, themebuilder::DraftTextField member);

// A check box over a flag that is on when absent: checked stores absent, unchecked false.
void bindOnWhenAbsentToggle(QCheckBox* toggle, ThemeBuilderViewModel& model, std::optional<bool> Theme::*member);

}  // namespace mevo
