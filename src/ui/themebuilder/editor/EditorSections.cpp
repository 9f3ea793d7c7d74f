/*
 * Maps each editor section to the ordered list of blocks that make it up. The result holds only
 * titles and builder functions; no widget exists until a caller runs a builder with an editor and
 * a parent. A block with a title gets a group box, and one with a null title stands alone.
 */
#include "ui/themebuilder/editor/EditorSections.h"

#include "ui/themebuilder/editor/AddonsSections.h"
#include "ui/themebuilder/editor/ColorRolesGroup.h"
#include "ui/themebuilder/editor/CopyAndTextSection.h"
#include "ui/themebuilder/editor/MediaArtworkSection.h"
#include "ui/themebuilder/editor/NudgeSection.h"
#include "ui/themebuilder/editor/PackageGraphicsSection.h"
#include "ui/themebuilder/editor/PackagePresentationSection.h"
#include "ui/themebuilder/editor/PackageRulesSection.h"
#include "ui/themebuilder/editor/PackagesSection.h"
#include "ui/themebuilder/editor/ScreensFlowSection.h"
#include "ui/themebuilder/editor/StylingSection.h"
#include "ui/themebuilder/editor/SuggestionsBox.h"

namespace mevo {

// One row per section. A section's builder goes into its row(s) when it is written; until
// then the row has none and the section shows an empty column.
std::vector<SectionBlock> sectionBlocks(ThemeBuilderSection section) {
    using S = ThemeBuilderSection;
    // The titles are string literals, so their pointers outlive the returned list; one built at
    // run time would dangle.
    switch (section) {
        case S::styling:
            return {{"Identity", &identityGroup}, {"Colors", &colorRolesGroup}, {"Button size", &buttonSizeGroup}};
        case S::colors:
            // The same three groups as for styling, with the untitled suggestions block second,
            // which makes four blocks in all.
            return {{"Identity", &identityGroup},
                    {nullptr, &suggestionsBox},
                    {"Colors", &colorRolesGroup},
                    {"Button size", &buttonSizeGroup}};
        case S::copyAndText:
            return {{"Copy", &copyAndTextSection}};
        case S::screensAndFlow:
            return {{nullptr, &screensAndFlowSection}};
        case S::mediaAndArtwork:
            return {{nullptr, &mediaAndArtworkSection}};
        case S::packageGraphics:
            // Two separate boxes: the order in the braces is the order from top to bottom.
            return {{"Package card graphics", &packageGraphicsSection}, {"Card button position", &cardButtonPositionSection}};
        case S::packagePresentation:
            return {{nullptr, &packagePresentationSection}};
        case S::packages:
            return {{nullptr, &packagesSection}};
        case S::packageRules:
            return {{"Exclusion rules", &packageRulesSection}};
        case S::addons:
            return {{"\"You may also like\" screen", &addonsSection}};
        case S::suggestedAddons:
            return {{"Suggested add-on pop-up", &suggestedAddonsSection}};
        case S::nudge:
            return {{"Final nudge", &nudgeSection}};
    }
    // Reached only by a value that no case names; the caller then gets an empty list.
    return {};
}

}  // namespace mevo
