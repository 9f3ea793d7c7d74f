/*
 * Checks the rows of the look section: the button size picker, the mark shown for a validation
 * finding and the colour roles. The picker and the roles reach the Theme through member pointers,
 * so one piece of code serves several fields, and the tests confirm that each access lands in the
 * intended field.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/DraftBindings.h"
#include "models/themebuilder/LookSectionRows.h"
#include "models/themebuilder/ThemeDrafts.h"

namespace mevo::themebuilder {
namespace look_section_rows_test {

TEST(LookSectionRows, ButtonSizesStoreTheirWordAndMediumStoresNothing) {
    const std::vector<ScopeOption> expected{
        {"Small", "sm"}, {"Medium (default)", ""}, {"Large", "lg"}, {"Extra large", "xl"}};
    EXPECT_EQ(buttonSizeOptions(), expected);
    Theme theme = defaultTheme();
    // Starts from a stored size, so that choosing medium has something to clear.
    theme.buttonSize = "lg";
    // Index 1 is the medium option, whose tag is an empty string. Writing that tag removes the
    // field instead of storing an empty text, and reading the absent field gives the empty tag
    // back, so the picker still finds its option.
    writePickerValue(theme, &Theme::buttonSize, buttonSizeOptions()[1].tag);
    EXPECT_FALSE(theme.buttonSize);
    EXPECT_EQ(shownText(theme, &Theme::buttonSize), "");
}

TEST(LookSectionRows, EachSeverityHasItsSymbolToneAndWord) {
    struct Case {
        ThemeValidationSeverity severity;
        std::string_view symbol;
        TextTone tone;
        std::string_view word;
    };
    const Case cases[] = {
        {ThemeValidationSeverity::info, "info.circle", TextTone::blue, "Hint"},
        {ThemeValidationSeverity::warning, "exclamationmark.triangle.fill", TextTone::orange, "Heads up"},
        {ThemeValidationSeverity::error, "xmark.octagon.fill", TextTone::red, "Problem"},
    };
    // The binding names follow the declaration order of Case, so reordering its fields would
    // silently change what is compared.
    for (const auto& [severity, symbol, tone, word] : cases) {
        const auto mark = findingMark(severity);
        EXPECT_EQ(mark.symbol, symbol);
        EXPECT_EQ(mark.tone, tone);
        EXPECT_EQ(mark.word, word);
    }
}

TEST(LookSectionRows, EveryColourRoleEditsItsOwnField) {
    Theme theme = defaultTheme();
    // Writes each role's own label into the field it points to. If two roles shared a field, the
    // later label would overwrite the earlier one and the field left out would keep its default,
    // so the checks below would fail.
    for (const auto& role : kColorRoles) theme.*role.field = role.label;
    EXPECT_EQ(theme.primary, "Primary");
    EXPECT_EQ(theme.secondary, "Secondary");
    EXPECT_EQ(theme.accent, "Accent");
    EXPECT_EQ(theme.background, "Background");
    EXPECT_EQ(theme.textOnPrimary, "Text on primary");
    EXPECT_EQ(theme.textOnBackground, "Text on background");
}

}  // namespace look_section_rows_test
}  // namespace mevo::themebuilder
