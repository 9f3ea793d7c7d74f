#include "ThemeBuilderSamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "models/themebuilder/ThemeDrafts.h"
#include "services/catalog/CatalogService.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"
#include "models/themebuilder/ThemePresets.h"
#include "platform/Clock.h"
#include "server/ServiceSet.h"
#include "services/themes/ThemeService.h"
#include "ui/shell/PaneContext.h"
#include "ui/themebuilder/ThemeBuilderTab.h"

namespace mevo::screenshots {

std::unique_ptr<QWidget> themeBuilderTabWithThemes(const ViewContext& context) {
    const auto themes = context.services->themes;
    if (!themes) return nullptr;
    if (themes->currentIndex().themes.empty()) {
        themes->createTheme("Winter", std::string("Winter Wonderland"), ThemePreset::builtIn()[0].theme);
        themes->setActiveTheme(std::string("Winter"));
    }
    return std::make_unique<ThemeBuilderTab>(PaneContext::from(context));
}

std::optional<PaneContext> withEmptyThemeStore(const ViewContext& context, const char* folder) {
    const auto themes = context.services->themes;
    if (!themes) return std::nullopt;
    auto pane = PaneContext::from(context);
    // A store of its own beside the sample one, so the sample themes stay out of it.
    pane.services.themes = std::make_shared<ThemeService>(
        themes->indexFile().parent_path() / folder, std::nullopt, [](const std::optional<std::string>&) {},
        systemClock());
    return pane;
}

std::unique_ptr<QWidget> themeBuilderTabEmpty(const ViewContext& context) {
    const auto pane = withEmptyThemeStore(context, "EmptyThemeSample");
    if (!pane) return nullptr;
    return std::make_unique<ThemeBuilderTab>(*pane);
}

namespace {

// The editor over a model of its own; the views go before the model they call.
class PackageSectionSample : public QWidget {
public:
    PackageSectionSample(const ViewContext& context, ThemeBuilderSection section)
        : model_(std::make_unique<ThemeBuilderViewModel>(context.services->themes, context.services->catalog,
                                                         nullptr, *context.tasks)) {
        settle(model_->refresh());
        settle(model_->select(kTheme));
        ThemeBuilderEditor::Inputs inputs;
        inputs.model = model_.get();
        inputs.section = section;
        inputs.themes = context.services->themes;
        inputs.settings = context.services->settings;
        inputs.tasks = context.tasks;
        inputs.dialogs = context.dialogs;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ThemeBuilderEditor(std::move(inputs),
                                                 ThemeBuilderEditor::startState(*context.services->settings), this));
    }
    ~PackageSectionSample() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    static constexpr const char* kTheme = "PackageSample";

private:
    static void settle(const QFuture<void>& future) {
        QElapsedTimer waited;
        waited.start();
        while (!future.isFinished() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    std::unique_ptr<ThemeBuilderViewModel> model_;
};

void writeSamplePackages(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::pair<const char*, const char*> packages[] = {
        {"Photo Print 8x10", "P810"}, {"Digital Download", "DD1"}, {"Prints & Frames", "PF2"}};
    for (const auto& [name, plu] : packages) {
        std::string escaped = name;
        if (const auto at = escaped.find('&'); at != std::string::npos) escaped.replace(at, 1, "&amp;");
        std::ofstream(folder / (std::string(plu) + ".xml")) << "<Package name=\"" << escaped << "\" plucode=\"" << plu
                                                            << "\"/>";
    }
}

Theme samplePackageTheme() {
    Theme theme = themebuilder::defaultTheme();
    theme.bundles = std::vector{ThemePackageBundle{
        "family", "FAM1", "Family Pack",
        {ThemeBundleComponent{"fixed", std::string("P810"), std::nullopt, std::nullopt},
         ThemeBundleComponent{"slot", std::nullopt, std::vector<std::string>{"DD1", "PF2"}, std::string("Pick your size")}}}};
    theme.skipButtonText = "NO THANKS \u2014 PRINT MY FREE 4\u00d76";
    theme.skipButtonPlu = "P810";
    theme.packageExclusions = Theme::ListMap{{"P810", {"DD1"}}};
    theme.packageAddons = Theme::ListMap{{"P810", {"PF2", "FAM1"}}};
    theme.suggestedAddons = Theme::ListMap{{"DD1", {"P810", "PF2", "FAM1"}}};
    theme.checkoutNudgePlu = "DD1";
    theme.checkoutNudgeText = "Most families select";
    theme.checkoutNudgeBody = "Relive tonight forever.\nEvery download includes a print release.";
    return theme;
}

}  // namespace

bool preparePackageSample(const ViewContext& context) {
    const auto themes = context.services->themes;
    if (!themes || !context.services->catalog) return false;
    writeSamplePackages(context.services->catalog->folders().packages);
    const auto& index = themes->currentIndex().themes;
    const bool stored = std::any_of(index.begin(), index.end(),
                                    [](const ThemeEntry& entry) { return entry.name == PackageSectionSample::kTheme; });
    if (!stored) {
        themes->createTheme(PackageSectionSample::kTheme, std::string("Package sample"), samplePackageTheme());
        // One package with a card graphic.
        const auto graphic = context.services->catalog->folders().packages.parent_path() / "sample-card.png";
        QImage card(200, 280, QImage::Format_RGB32);
        card.fill(QColor(70, 120, 190));
        card.save(QString::fromStdString(graphic.string()));
        themes->setPackageGraphic(graphic, "P810", PackageSectionSample::kTheme);
    }
    return true;
}

std::unique_ptr<QWidget> packageSectionSample(const ViewContext& context, ThemeBuilderSection section) {
    if (!preparePackageSample(context)) return nullptr;
    return std::make_unique<PackageSectionSample>(context, section);
}

}  // namespace mevo::screenshots
