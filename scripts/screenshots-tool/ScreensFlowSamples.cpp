/*
 * Prepares sample data for the Screens & Flow section, then opens that section on it. Stub
 * template files go under the catalog's template folder and a theme goes into the theme service,
 * and the section is built last, over both.
 */
#include "ScreensFlowSamples.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ThemeBuilderSamples.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "server/ServiceSet.h"
#include "services/catalog/CatalogService.h"
#include "services/themes/ThemeService.h"

namespace mevo::screenshots {

std::unique_ptr<QWidget> screensFlowSample(const ViewContext& context) {
    const auto themes = context.services->themes;
    if (!themes || !context.services->catalog) return nullptr;
    const auto previews = context.services->catalog->folders().templates / "Preview Templates";
    // Repeated runs are harmless: existing folders are kept and the stub files are overwritten.
    for (const char* file : {"Spring/Blossom.xml", "Spring/Garden Party.xml", "Winter/Snowfall.xml", "Graduation/Cap.xml"}) {
        std::filesystem::create_directories((previews / file).parent_path());
        std::ofstream(previews / file) << "<template/>";
    }
    constexpr const char* kTheme = "FlowSample";
    const auto& index = themes->currentIndex().themes;
    // An existing FlowSample is reused as it stands, so changed values below reach only a store
    // without it.
    if (std::none_of(index.begin(), index.end(), [&](const ThemeEntry& entry) { return entry.name == kTheme; })) {
        Theme theme = themebuilder::defaultTheme();
        theme.codeEntryStyle = "fullscreen";
        theme.templateSwitchingEnabled = true;
        // The category and file name match the first stub above, Spring/Blossom.xml.
        theme.defaultTemplateCategory = "Spring";
        theme.defaultTemplate = "Blossom.xml";
        theme.multiPhotoMode = "alaCarte";
        theme.alaCartePlus = Theme::Strings{"P810"};
        theme.freePrintLimit = 2;
        theme.packageDeclineDelay = 5;
        themes->createTheme(kTheme, std::string("Flow sample"), theme);
    }
    return editorSectionSample(context, ThemeBuilderSection::screensAndFlow, kTheme);
}

}  // namespace mevo::screenshots
