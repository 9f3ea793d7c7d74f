/*
 * Supplies the fixed tables and choices behind the theme editor's look and wording controls. Table
 * rows name a Theme field by pointer to member, so shared code can read and write it through the
 * row without a case per field. The tables need only literals and member pointers, so they are
 * ready before any run-time initialisation.
 */
#include "models/themebuilder/LookSectionRows.h"

namespace mevo::themebuilder {

std::vector<ScopeOption> buttonSizeOptions() {
    return {{"Small", "sm"}, {"Medium (default)", ""}, {"Large", "lg"}, {"Extra large", "xl"}};
}

const std::array<ColorRole, 6> kColorRoles{{
    {"Primary", &Theme::primary, "Right half of the landing screen."},
    {"Secondary", &Theme::secondary, "Left half of the landing screen."},
    {"Accent", &Theme::accent, "Call-to-action button and highlight color."},
    {"Background", &Theme::background, "Screens without a split (e.g., transitions)."},
    {"Text on primary", &Theme::textOnPrimary, "Welcome title + subtitle."},
    {"Text on background", &Theme::textOnBackground, "Body copy when shown over the background color."},
}};

FindingMark findingMark(ThemeValidationSeverity severity) {
    switch (severity) {
        case ThemeValidationSeverity::info:
            return {"info.circle", TextTone::blue, "Hint"};
        case ThemeValidationSeverity::warning:
            return {"exclamationmark.triangle.fill", TextTone::orange, "Heads up"};
        case ThemeValidationSeverity::error:
            return {"xmark.octagon.fill", TextTone::red, "Problem"};
    }
    // Reached only by a severity that none of the cases names, which then reads as a hint.
    return {"info.circle", TextTone::blue, "Hint"};
}

const std::array<WelcomeTextRow, 2> kWelcomeTextRows{{
    {"Welcome title", "MERRY CHRISTMAS!", &Theme::welcomeTitle},
    {"Subtitle", "Tap anywhere to start", &Theme::welcomeSubtitle},
}};

const std::array<HeadingTextRow, 4> kScreenHeadingRows{{
    {"Code prompt", "ENTER YOUR PHOTO CODE", &Theme::searchPromptText},
    {"Code field hint", "CODE", &Theme::searchFieldHint},
    {"Photo picker", "SELECT YOUR FIRST IMAGE", &Theme::gridHeadingText},
    {"Checkout", "WHERE DO WE SEND YOUR PHOTOS?", &Theme::checkoutHeadingText},
}};

// settingsItems marks the initialEmail screen's copy as customised as soon as either field is
// present, so a blank text has to be stored as absent.
const std::array<HeadingTextRow, 2> kEmailCaptureRows{{
    {"Headline", "WHERE DO WE SEND YOUR PHOTOS?", &Theme::emailCaptureTitle},
    {"Message", "We'll email your photos the moment they're ready.", &Theme::emailCaptureBody},
}};

}  // namespace mevo::themebuilder
