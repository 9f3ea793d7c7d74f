/*
 * Builds the theme builder's Package Presentation section over a made-up theme for a screenshot.
 * The template files the theme points at are written to the catalog's folder first, then the theme
 * is created if the store lacks it, and last the editor is opened on it by name. The theme's paths
 * and the files on disk have to agree, so a renamed design must change in both places.
 */
#include "PackagePresentationSamples.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ThemeBuilderSamples.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "server/ServiceSet.h"
#include "services/catalog/CatalogService.h"
#include "services/themes/ThemeService.h"

namespace mevo::screenshots {
namespace {

ThemeTemplateOption design(const char* id, const char* path, const char* label, const char* detail) {
    ThemeTemplateOption option;
    option.id = id;
    option.path = path;
    option.label = label;
    option.detail = detail;
    return option;
}

Theme presentationTheme() {
    Theme theme = themebuilder::defaultTheme();
    ThemeTemplatePair toggle;
    toggle.basePlu = "P810";
    toggle.withLogo = "Preview Templates/8x10/Event Logo.xml";
    toggle.without = "Preview Templates/8x10/Clean.xml";
    toggle.printPlu = "PF2";
    toggle.backgroundsEnabled = true;
    ThemeTemplatePair fixed;
    // This pair names only one template and turns the toggle off, so there is no second canvas to
    // choose.
    fixed.basePlu = "DD1";
    fixed.showToggle = false;
    fixed.withLogo = "Preview Templates/8x10/Clean.xml";
    ThemeTemplatePair designs;
    designs.basePlu = "PF2";
    designs.optionDetails = std::vector{
        design("5E0C9A4B-0000-4000-8000-000000000001", "Preview Templates/Frames/Gold.xml", "Gold frame", "Warm gold border"),
        design("5E0C9A4B-0000-4000-8000-000000000002", "Preview Templates/Frames/Silver.xml", "Silver frame", "")};
    // Lists the same two paths, in the same order, as the option details above; keep the two in
    // step.
    designs.optionTemplates = std::vector<std::string>{"Preview Templates/Frames/Gold.xml", "Preview Templates/Frames/Silver.xml"};
    theme.templatePairs = std::vector{toggle, fixed, designs};
    theme.onlinePackagePlus = Theme::Strings{"DD1"};
    theme.noJobPackagePlus = Theme::Strings{"DD1"};
    theme.digitalPackagePlus = Theme::Strings{"DD1"};
    theme.packageEntitlements = std::map<std::string, std::int64_t>{{"DD1", 1}};
    theme.contactPromptStyle = "fullscreen";
    return theme;
}

}  // namespace

std::unique_ptr<QWidget> packagePresentationSample(const ViewContext& context) {
    // Without a theme or catalog service the sample gives up with null before anything is written
    // to disk.
    const auto themes = context.services->themes;
    if (!themes || !context.services->catalog) return nullptr;
    const auto templates = context.services->catalog->folders().templates / "Preview Templates";
    for (const auto& [file, name] : {std::pair{"8x10/Event Logo.xml", "Event Logo"}, std::pair{"8x10/Clean.xml", "Clean"},
                                     std::pair{"Frames/Gold.xml", "Gold"}, std::pair{"Frames/Silver.xml", "Silver"}}) {
        // An output stream does not create missing folders, so the 8x10 and Frames folders have to
        // exist before the files are opened.
        std::filesystem::create_directories((templates / file).parent_path());
        std::ofstream(templates / file) << "<template name=\"" << name << "\"/>";
    }
    constexpr const char* kTheme = "PresentationSample";
    const auto& index = themes->currentIndex().themes;
    // An existing theme of this name is kept as it is, so edits to presentationTheme() show up
    // only in a store that does not hold it yet.
    if (std::none_of(index.begin(), index.end(), [&](const ThemeEntry& entry) { return entry.name == kTheme; })) {
        themes->createTheme(kTheme, std::string("Presentation sample"), presentationTheme());
    }
    return editorSectionSample(context, ThemeBuilderSection::packagePresentation, kTheme);
}

}  // namespace mevo::screenshots
