/*
 * Builds the advanced theme builder with one settings item open, over a sample theme kept in the
 * theme service. The constructor creates the theme if its name is not yet taken, loads it into a
 * view model of its own, and only then builds the widget and opens the row. Loading is
 * asynchronous, so each step waits in settle() before the next one reads its result.
 */
#include "ScreenSettingsSamples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFuture>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>

#include "SampleWaits.h"
#include "models/themebuilder/ThemePresets.h"
#include "server/ServiceSet.h"
#include "services/themes/ThemeService.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"

namespace mevo::screenshots {
namespace {

// Starts from the first built-in preset, so fields not set here keep that preset's values.
Theme sampleTheme() {
    Theme theme = ThemePreset::builtIn()[0].theme;
    theme.welcomeTitle = "Welcome to the Grotto";
    theme.welcomeSubtitle = "Tap anywhere to find your photos";
    theme.navStoreLabel = "Harrowfield Santa #123";
    theme.cartIconColor = "#C62828";
    theme.cartBarColor = "#1B5E20";
    theme.cartBarNote = "NOTE: Cash only today";
    theme.packageSectionHeadingSize = 20;
    theme.packageHeadingColor = "#FFD54F";
    theme.orderConfirmationTimeout = 45;
    theme.digitalDownloadAutoFillEmail = true;
    theme.textColors = Theme::StringMap{{"home.welcome", "#FFF8E1"}, {"selectPackage.heading", "#FFD54F"}};
    return theme;
}

// A small wordmark for the store label graphic.
QString labelImage(const QTemporaryDir& folder) {
    QImage image(240, 60, QImage::Format_ARGB32);
    image.fill(QColor("#B71C1C"));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, "SANTA");
    // Painting has to end before the image is saved: the painter holds the image until then.
    painter.end();
    const QString file = QDir(folder.path()).filePath("label.png");
    image.save(file);
    return file;
}

// The builder over a model of its own; the builder goes before the model it calls.
class ScreenSettingsSample : public QWidget {
public:
    ScreenSettingsSample(const ViewContext& context, const std::string& screenKey, const std::string& itemKey,
                         bool labelGraphic)
        : model_(std::make_unique<ThemeBuilderViewModel>(context.services->themes, context.services->catalog,
                                                         context.services->mediaLibrary, *context.tasks)) {
        auto& themes = *context.services->themes;
        // The graphic gets a theme of its own, so storing it leaves the text label in the other
        // theme alone.
        const std::string name = labelGraphic ? "ScreenSettingsGraphic" : "ScreenSettingsSample";
        const auto& stored = themes.currentIndex().themes;
        if (std::none_of(stored.begin(), stored.end(), [&](const auto& entry) { return entry.name == name; })) {
            themes.createTheme(name, std::string("Screen Settings Sample"), sampleTheme());
        }
        settle(model_->refresh());
        settle(model_->select(name));
        if (labelGraphic && !model_->draft().screenImages) {
            // The folder and its label.png are deleted at the end of this block, so the wait for
            // the artwork has to happen inside it.
            QTemporaryDir folder;
            settle(model_->setScreenArtwork(labelImage(folder).toStdString(), "nav.storeLabel", std::nullopt));
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        builder_ = new AdvancedThemeBuilder(
            model_.get(), {context.tasks, context.settingsWriter, context.services->settings, context.dialogs}, this);
        layout->addWidget(builder_);
        // The screen comes before the row, which belongs to it: "home" with "welcome" clicks
        // "section:welcome".
        builder_->selectScreen(screenKey);
        builder_->clickRow("section:" + itemKey);
    }
    // Members are destroyed before QWidget deletes its children, so the children are deleted here,
    // while model_ still exists.
    ~ScreenSettingsSample() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

private:
    std::unique_ptr<ThemeBuilderViewModel> model_;
    AdvancedThemeBuilder* builder_ = nullptr;
};

}  // namespace

std::unique_ptr<QWidget> screenSettingsSample(const ViewContext& context, const std::string& screenKey,
                                              const std::string& itemKey, bool labelGraphic) {
    // The sample's constructor dereferences the theme service, so a missing one has to stop here.
    if (!context.services->themes) return nullptr;
    return std::make_unique<ScreenSettingsSample>(context, screenKey, itemKey, labelGraphic);
}

}  // namespace mevo::screenshots
