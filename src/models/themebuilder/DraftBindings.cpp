/*
 * Converts between a control's plain text and an optional draft field, where absence stands for
 * empty. The field is passed as a pointer to member, so the same functions serve any optional text
 * field of Theme.
 */
#include "models/themebuilder/DraftBindings.h"

#include "platform/Unicode.h"

namespace mevo::themebuilder {

std::string shownText(const Theme& draft, DraftTextField field) { return (draft.*field).value_or(""); }

std::optional<std::string> textFieldValue(const std::string& typed) {
    if (unicode::trimHorizontalWhiteSpace(typed).empty()) return std::nullopt;
    return typed;
}

std::optional<std::string> pickerValue(const std::string& chosen) {
    // Nothing is trimmed here, so a choice made only of spaces is stored.
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

void writeTextField(Theme& draft, DraftTextField field, const std::string& typed) {
    draft.*field = textFieldValue(typed);
}

void writePickerValue(Theme& draft, DraftTextField field, const std::string& chosen) {
    draft.*field = pickerValue(chosen);
}

}  // namespace mevo::themebuilder
