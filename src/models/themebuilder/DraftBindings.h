#pragma once

#include <optional>
#include <string>

#include "models/Theme.h"

// How the editor's controls read and write one optional text field of the draft.
namespace mevo::themebuilder {

using DraftTextField = std::optional<std::string> Theme::*;

// What a control shows: the text, or empty text when absent.
std::string shownText(const Theme& draft, DraftTextField field);

// A text field's value: absent when nothing but spaces and tabs remains once trimmed (line
// breaks count as content), else the text exactly as typed.
std::optional<std::string> textFieldValue(const std::string& typed);
// A picker's value: absent for its empty choice, else the text unchanged.
std::optional<std::string> pickerValue(const std::string& chosen);

// The draft with `field` written by the rule above.
void writeTextField(Theme& draft, DraftTextField field, const std::string& typed);
void writePickerValue(Theme& draft, DraftTextField field, const std::string& chosen);

}  // namespace mevo::themebuilder
