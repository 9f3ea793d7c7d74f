/*
 * Prepares theme builder widgets in fixed states for screenshots. Three of the four entry points
 * share one widget: it stores a sample theme if its name is not taken, runs an optional step that
 * adds artwork, loads its own model and then lets a callback pick the screen and the selection.
 * That order matters, since the artwork needs the stored theme and the model must load after both.
 * These three return null without a theme service. The fourth skips the services and gives a
 * default theme straight to the preview widget.
 */
#include "AdvancedBuilderSamples.h"

#include <QCoreApplication>
#include <QFuture>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "SampleWaits.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "models/themebuilder/ThemePresets.h"
#include "server/ServiceSet.h"
#include "services/media/MediaLibraryService.h"
#include "services/themes/ThemeService.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

namespace mevo::screenshots {
namespace {

namespace fs = std::filesystem;

// The samples share this name, so on one store a later sample finds the theme as an earlier one
// left it, artwork included.
constexpr const char* kTheme = "AdvancedSample";
constexpr const char* kNextButton = "selectPackage.nextButton";

// A button face: a rounded bar in a gradient with a lighter line, like a designer's export.
void writeButtonArt(const fs::path& file, QSize size, QColor from, QColor to) {
    fs::create_directories(file.parent_path());
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared first; the corners outside the rounded
    // bar then stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    // A radius of half the height makes the ends full half circles. For a 600x80 button the radius
    // is 40, and the line below runs from x = 240 to 360 at y = 40, about 6.7 thick.
    painter.drawRoundedRect(QRectF(image.rect()), size.height() / 2.0, size.height() / 2.0);
    painter.setPen(QPen(QColor(255, 255, 255, 200), size.height() / 12.0));
    painter.drawLine(QPointF(size.width() * 0.4, size.height() / 2.0), QPointF(size.width() * 0.6, size.height() / 2.0));
    // Painting has to end before the image is saved, while the painter is still in scope.
    painter.end();
    image.save(QString::fromStdString(file.string()));
}

// Artwork on the next button and two library images for it, one of another size.
void addNextButtonArtwork(const ViewContext& context) {
    // The art is drawn into a temp folder and handed on by path. The two library images share a
    // file name, so they sit in folders of their own.
    const fs::path samples = fs::temp_directory_path() / "mevo-screenshot-inspector";
    writeButtonArt(samples / "next.png", {600, 80}, {30, 110, 200}, {90, 180, 250});
    writeButtonArt(samples / "Winter" / "next.png", {600, 80}, {40, 60, 140}, {120, 160, 240});
    // 900x200 against 600x80 for the other two: this is the image whose size and proportions do
    // not match the artwork in use.
    writeButtonArt(samples / "Summer" / "next.png", {900, 200}, {240, 120, 40}, {255, 210, 90});
    context.services->themes->setScreenImage(samples / "next.png", kNextButton, std::nullopt, kTheme);
    const auto& library = context.services->mediaLibrary;
    // The library may be absent; the list is then empty and the check below adds nothing, while
    // the theme still gets its artwork.
    const auto assets = library ? library->allAssets() : std::vector<MediaAsset>{};
    const auto forNextButton = [](const MediaAsset& asset) { return asset.slotKey == kNextButton; };
    // Adds the two images only when the library has none for this button, so repeated samples do
    // not pile up duplicates.
    if (library && std::none_of(assets.begin(), assets.end(), forNextButton)) {
        library->addAssets({{samples / "Winter" / "next.png", kNextButton, std::nullopt}}, "Winter");
        library->addAssets({{samples / "Summer" / "next.png", kNextButton, std::nullopt}}, "Summer Fair");
    }
    // The sources go last, because the calls above were given paths to them and not pixels.
    fs::remove_all(samples);
}

// The builder over a model of its own; the builder goes before the model it calls.
class AdvancedBuilderSample : public QWidget {
public:
    using Arrange = std::function<void(AdvancedThemeBuilder&)>;

    // `prepare` runs once the sample theme is stored, before the model reads it.
    AdvancedBuilderSample(const ViewContext& context, const Arrange& arrange, const std::function<void()>& prepare = {})
        : model_(std::make_unique<ThemeBuilderViewModel>(context.services->themes, context.services->catalog,
                                                         context.services->mediaLibrary, *context.tasks)) {
        auto& themes = *context.services->themes;
        Theme theme = ThemePreset::builtIn()[0].theme;
        theme.hiddenSlots = Theme::Strings{"selectPackage.print4x6Button"};
        // The style is default-constructed, so the slot has an entry in the map without a value
        // being chosen for it here.
        theme.slotStyles = std::map<std::string, ThemeSlotStyle>{{"selectPackage.clearCartButton", {}}};
        theme.showStartOver = false;
        const auto& stored = themes.currentIndex().themes;
        // Creation is skipped if the name exists, so changes to the theme built above do not reach
        // a store that already holds the sample.
        if (std::none_of(stored.begin(), stored.end(), [](const auto& entry) { return entry.name == kTheme; })) {
            themes.createTheme(kTheme, std::string("Advanced Sample"), theme);
        }
        if (prepare) prepare();
        // Each step is settled before the next begins, and the library is reloaded last. The
        // builder is made after that, so the callback works on a model that has been through all
        // three.
        settle(model_->refresh());
        settle(model_->select(kTheme));
        settle(model_->reloadLibrary());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        builder_ = new AdvancedThemeBuilder(
            model_.get(), {context.tasks, context.settingsWriter, context.services->settings, context.dialogs}, this);
        layout->addWidget(builder_);
        // Called once, inside the constructor, when the builder is already in the layout. Neither
        // callback is kept, so what they capture by reference need only live until construction
        // ends.
        arrange(*builder_);
    }
    // Members are destroyed before the QWidget base deletes its children, so without this the
    // builder would outlive the model it points to. Direct children are enough, as each deletes
    // its own.
    ~AdvancedBuilderSample() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

private:
    std::unique_ptr<ThemeBuilderViewModel> model_;
    AdvancedThemeBuilder* builder_ = nullptr;
};

}  // namespace

std::unique_ptr<QWidget> advancedBuilderSample(const ViewContext& context, bool selectElement) {
    if (!context.services->themes) return nullptr;
    return std::make_unique<AdvancedBuilderSample>(context, [selectElement](AdvancedThemeBuilder& builder) {
        // The screen is chosen before the slot, which belongs to it. The header describes this
        // screen as Package Selection.
        builder.selectScreen("preview");
        if (selectElement) builder.selectSlot(kNextButton);
    });
}

std::unique_ptr<QWidget> advancedBuilderArtworkSample(const ViewContext& context) {
    if (!context.services->themes) return nullptr;
    // The second callback is the prepare step: it runs after the theme is stored and before the
    // model loads, so the artwork is there when the button is selected.
    return std::make_unique<AdvancedBuilderSample>(
        context,
        [](AdvancedThemeBuilder& builder) {
            builder.selectScreen("preview");
            builder.selectSlot(kNextButton);
        },
        [&context] { addNextButtonArtwork(context); });
}

std::unique_ptr<QWidget> advancedBuilderRowSample(const ViewContext& context, const std::string& screen,
                                                 const std::string& rowId) {
    if (!context.services->themes) return nullptr;
    return std::make_unique<AdvancedBuilderSample>(context, [screen, rowId](AdvancedThemeBuilder& builder) {
        builder.selectScreen(screen);
        builder.clickRow(rowId);
    });
}

// Needs neither a theme service nor a stored theme, so unlike the other samples it has no null
// result.
std::unique_ptr<QWidget> screenMockSample(const ViewContext& context, std::string_view screenKey, bool midDrag) {
    auto view = std::make_unique<AdvancedScreenPreview>(*context.tasks);
    Theme theme = themebuilder::defaultTheme();
    theme.cartBarNote = "Prints ready in 5 minutes";
    view->setTheme(theme);
    for (const auto& screen : ScreenArtworkCatalog::builderScreens()) {
        // Looks the key up among the builder's screens. A key that matches none leaves the preview
        // without a chosen screen and raises no error.
        if (screen.key == screenKey) view->setScreen(screen);
    }
    if (screenKey == "initialEmail") view->setEmailFormPositionChanged([](double, double) {});
    // The drag comes last, once the theme, the screen and the position callback are in place. That
    // callback ignores both coordinates, so the sample stores nothing.
    if (midDrag) view->showFormDragAt(0.68, 0.3);
    return view;
}

}  // namespace mevo::screenshots
