#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/TextTone.h"
#include "models/Theme.h"
#include "models/ThemeColors.h"
#include "models/themebuilder/PackageChoices.h"

// The rows of the theme editor's look and wording sections: which field each control edits,
// with its label and texts, and how a validation finding is marked.
namespace mevo::themebuilder {

// "Small" "sm", "Medium (default)" "" (stored as absent), "Large" "lg", "Extra large" "xl".
std::vector<ScopeOption> buttonSizeOptions();

struct ColorRole {
    const char* label;
    std::string Theme::*field;
    const char* help;
};
// The six colour roles in the order they are shown.
extern const std::array<ColorRole, 6> kColorRoles;

struct FindingMark {
    std::string_view symbol;
    TextTone tone;
    std::string_view word;
};
FindingMark findingMark(ThemeValidationSeverity severity);

// A row of wording that is always stored, the empty text included.
struct WelcomeTextRow {
    const char* label;
    const char* placeholder;
    std::string Theme::*field;
};
// A row of wording that is absent while blank: the kiosk then says its standard words.
struct HeadingTextRow {
    const char* label;
    const char* placeholder;
    std::optional<std::string> Theme::*field;
};
extern const std::array<WelcomeTextRow, 2> kWelcomeTextRows;
// The code-entry, photo-picker and checkout headings.
extern const std::array<HeadingTextRow, 4> kScreenHeadingRows;
extern const std::array<HeadingTextRow, 2> kEmailCaptureRows;

}  // namespace mevo::themebuilder
