/*
 * Puts sample themes, package files and artwork into the sample core's own stores, then builds the
 * Theme Builder tab or a single editor section over them. A sample theme is stored only while the
 * index lacks it, so several views can share one store. The section samples all end in the same
 * widget, which loads its theme by name, so the theme has to be stored before that widget is made.
 * Without a theme store the builders return null.
 */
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
#include "ui/pane/PaneContext.h"
#include "ui/themebuilder/ThemeBuilderTab.h"

namespace mevo::screenshots {

std::unique_ptr<QWidget> themeBuilderTabWithThemes(const ViewContext& context) {
    const auto themes = context.services->themes;
    if (!themes) return nullptr;
    // The preset is stored only into an empty index. When another sample has stored a theme
    // before, the tab shows that one and "Winter" is not added.
    if (themes->currentIndex().themes.empty()) {
        themes->createTheme("Winter", std::string("Winter Wonderland"), ThemePreset::builtIn()[0].theme);
        themes->setActiveTheme(std::string("Winter"));
    }
    return std::make_unique<ThemeBuilderTab>(PaneContext::from(context));
}

std::optional<PaneContext> withEmptyThemeStore(const ViewContext& context, const char* folder) {
    const auto themes = context.services->themes;
    if (!themes) return std::nullopt;
    // Only the theme service is replaced; the other services stay those of the sample core. The
    // new store gets a hook that does nothing, so a change of its active theme is not passed on
    // from here.
    auto pane = PaneContext::from(context);
    // A store of its own beside the sample one, so the sample themes stay out of it.
    pane.services.themes = std::make_shared<ThemeService>(
        themes->indexFile().parent_path() / folder, std::nullopt, [](const std::optional<std::string>&) {},
        systemClock());
    return pane;
}

std::unique_ptr<QWidget> themeBuilderTabEmpty(const ViewContext& context) {
    // Nothing clears this folder, so the tab is empty only as long as no other sample stores a
    // theme under the same folder name.
    const auto pane = withEmptyThemeStore(context, "EmptyThemeSample");
    if (!pane) return nullptr;
    return std::make_unique<ThemeBuilderTab>(*pane);
}

namespace {

// The editor over a model of its own; the views go before the model they call.
class PackageSectionSample : public QWidget {
public:
    PackageSectionSample(const ViewContext& context, ThemeBuilderSection section, const std::string& theme = kTheme)
        : model_(std::make_unique<ThemeBuilderViewModel>(context.services->themes, context.services->catalog,
                                                         nullptr, *context.tasks)) {
        // The refresh is waited for before the selection starts, and both before the editor is
        // built, so that the editor opens on a loaded theme.
        settle(model_->refresh());
        settle(model_->select(theme));
        ThemeBuilderEditor::Inputs inputs;
        // The editor gets a plain pointer; the model stays owned by this widget and has to outlive
        // it.
        inputs.model = model_.get();
        inputs.section = section;
        inputs.themes = context.services->themes;
        inputs.settings = context.services->settings;
        inputs.tasks = context.tasks;
        inputs.dialogs = context.dialogs;
        inputs.services = *context.services;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ThemeBuilderEditor(std::move(inputs),
                                                 ThemeBuilderEditor::startState(*context.services->settings), this));
    }
    // Members are destroyed before the QWidget base, which would otherwise delete the children
    // after model_ is gone. Only direct children are listed, since each deletes its own
    // descendants and a recursive list would delete those twice.
    ~PackageSectionSample() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    // The constructor's default and the name preparePackageSample stores the theme under.
    static constexpr const char* kTheme = "PackageSample";

private:
    // Runs this thread's events while it polls, so work that finishes through queued calls can
    // complete; a blocking wait would hold it up. After five seconds it gives up without a report
    // and the caller goes on with what the model has.
    static void settle(const QFuture<void>& future) {
        QElapsedTimer waited;
        waited.start();
        while (!future.isFinished() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    std::unique_ptr<ThemeBuilderViewModel> model_;
};

// Writes one file per package, named by its code, such as P810.xml. Existing files are overwritten
// with the same content, so repeated calls do no harm.
void writeSamplePackages(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::pair<const char*, const char*> packages[] = {
        {"Photo Print 8x10", "P810"}, {"Digital Download", "DD1"}, {"Prints & Frames", "PF2"}};
    for (const auto& [name, plu] : packages) {
        std::string escaped = name;
        // XML allows no bare ampersand in an attribute value. No sample name has more than one, so
        // replacing the first is enough.
        if (const auto at = escaped.find('&'); at != std::string::npos) escaped.replace(at, 1, "&amp;");
        // The stream is a temporary, so each file is closed and complete at the end of the
        // statement.
        std::ofstream(folder / (std::string(plu) + ".xml")) << "<Package name=\"" << escaped << "\" plucode=\"" << plu
                                                            << "\"/>";
    }
}

Theme samplePackageTheme() {
    Theme theme = themebuilder::defaultTheme();
    // The fixed component names one package code; the slot has no code but a list of choices and a
    // prompt. P810, DD1 and PF2 must match the codes in writeSamplePackages, while FAM1 exists
    // only as this bundle.
    theme.bundles = std::vector{ThemePackageBundle{
        "family", "FAM1", "Family Pack",
        {ThemeBundleComponent{"fixed", std::string("P810"), std::nullopt, std::nullopt},
         ThemeBundleComponent{"slot", std::nullopt, std::vector<std::string>{"DD1", "PF2"}, std::string("Pick your size")}}}};
    theme.skipButtonText = "NO THANKS \u2014 PRINT MY FREE 4\u00d76";
    theme.skipButtonPlu = "P810";
    // The maps go from one code to a list of codes, and a list may name the bundle too: P810
    // excludes DD1 and has PF2 and FAM1 as add-ons.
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
    // The package files are written on every call, the theme and its graphic only once.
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
        // The graphic is attached by theme name and read from a file, so the theme is created and
        // the card saved first. The card lies beside the packages folder, not among the package
        // files.
        themes->setPackageGraphic(graphic, "P810", PackageSectionSample::kTheme);
    }
    return true;
}

std::unique_ptr<QWidget> packageSectionSample(const ViewContext& context, ThemeBuilderSection section) {
    if (!preparePackageSample(context)) return nullptr;
    return std::make_unique<PackageSectionSample>(context, section);
}

std::unique_ptr<QWidget> lookSectionSample(const ViewContext& context, ThemeBuilderSection section) {
    const auto themes = context.services->themes;
    if (!themes) return nullptr;
    constexpr const char* kLookTheme = "LookSample";
    const auto& index = themes->currentIndex().themes;
    // One theme serves both sections: the colors are for Colors, the texts for Copy & Text. No
    // catalog is required and no package files are written here.
    if (std::none_of(index.begin(), index.end(), [&](const ThemeEntry& entry) { return entry.name == kLookTheme; })) {
        Theme theme = themebuilder::defaultTheme();
        theme.textOnPrimary = "#2E7D32";
        theme.secondary = "#1b5e20";
        theme.welcomeTitle = "MERRY CHRISTMAS!";
        theme.buttonSize = "lg";
        theme.searchPromptText = "TYPE THE CODE ON YOUR CARD";
        theme.checkoutHeadingText = "ALMOST DONE — WHERE SHOULD THEY GO?";
        themes->createTheme(kLookTheme, std::string("Winter Market"), theme);
    }
    return std::make_unique<PackageSectionSample>(context, section, kLookTheme);
}

std::unique_ptr<QWidget> mediaArtworkSample(const ViewContext& context) {
    const auto themes = context.services->themes;
    if (!themes) return nullptr;
    constexpr const char* kMediaTheme = "MediaSample";
    const auto& index = themes->currentIndex().themes;
    // The artwork is handed over only together with a new theme, so a second build does not add
    // the carousel images again.
    if (std::none_of(index.begin(), index.end(), [](const ThemeEntry& entry) { return entry.name == kMediaTheme; })) {
        themes->createTheme(kMediaTheme, std::string("Media sample"), themebuilder::defaultTheme());
        const auto picked = themes->indexFile().parent_path() / "MediaSamplePicked";
        std::filesystem::create_directories(picked);
        // A vertical gradient per image, so fit and crop show in the thumbnails.
        const auto image = [&](const std::string& name, QSize size, QColor top, QColor bottom) {
            QImage made(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y) {
                // Runs from 0 at the top to just under 1; the cast keeps the division from giving
                // 0 on every row. In the 540-pixel splash, row 270 has t = 0.5, so red is halfway
                // between 40 and 140, at 90.
                const double t = double(y) / size.height();
                const QColor row = QColor::fromRgbF(top.redF() * (1 - t) + bottom.redF() * t,
                                                    top.greenF() * (1 - t) + bottom.greenF() * t,
                                                    top.blueF() * (1 - t) + bottom.blueF() * t);
                for (int x = 0; x < size.width(); ++x) made.setPixelColor(x, y, row);
            }
            const auto file = picked / name;
            // No format is given, so Qt takes it from the suffix: the .jpg names become JPEG
            // files, the others PNG.
            made.save(QString::fromStdString(file.string()));
            return file;
        };
        themes->setImage(image("splash.png", {960, 540}, QColor(40, 90, 160), QColor(140, 200, 240)),
                         ThemeImageSlot::splash, kMediaTheme);
        themes->setImage(image("logo.png", {400, 120}, QColor(230, 120, 40), QColor(250, 200, 90)), ThemeImageSlot::logo,
                         kMediaTheme);
        themes->setImage(image("mark.png", {200, 200}, QColor(90, 90, 90), QColor(200, 200, 200)),
                         ThemeImageSlot::watermark, kMediaTheme);
        themes->setImage(image("nudge.jpg", {600, 800}, QColor(120, 60, 150), QColor(230, 150, 200)),
                         ThemeImageSlot::nudge, kMediaTheme);
        // The file holds the word "sample" and no film, so it cannot be played. It is closed at
        // the end of the statement, before the store is given its path.
        std::ofstream(picked / "welcome-loop-with-sparkles-and-confetti-final-v2.mp4") << "sample";
        themes->setSplashVideo(picked / "welcome-loop-with-sparkles-and-confetti-final-v2.mp4", kMediaTheme);
        // The three carousel images differ in shape: 4:3, upright 2:3 and a wide 3:1.
        themes->addCarouselImage(image("c1.png", {800, 600}, QColor(30, 130, 90), QColor(160, 220, 150)), kMediaTheme);
        themes->addCarouselImage(image("c2.jpg", {600, 900}, QColor(200, 70, 70), QColor(250, 180, 120)), kMediaTheme);
        themes->addCarouselImage(image("c3.png", {1200, 400}, QColor(60, 60, 140), QColor(120, 160, 230)), kMediaTheme);
    }
    return std::make_unique<PackageSectionSample>(context, ThemeBuilderSection::mediaAndArtwork, kMediaTheme);
}

std::unique_ptr<QWidget> editorSectionSample(const ViewContext& context, ThemeBuilderSection section,
                                             const std::string& theme) {
    // Stores no theme itself: the caller must have stored `theme` before. The package files are
    // written before the model is built and refreshed.
    if (!context.services->themes || !context.services->catalog) return nullptr;
    writeSamplePackages(context.services->catalog->folders().packages);
    return std::make_unique<PackageSectionSample>(context, section, theme);
}

}  // namespace mevo::screenshots
