/*
 * Gives a theme four painted backgrounds with tiers and a stage colour, then builds the background
 * replacement pane over it. The scenes are drawn into a temporary folder, handed to the theme
 * service one by one, and the folder is then removed. The theme travels as a local copy: it is
 * saved before the service works on it by name, replaced by what the service returns, and saved
 * again once the tiers are set.
 */
#include "BackgroundRemovalSamples.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <filesystem>

#include "models/themebuilder/ThemePresets.h"
#include "services/themes/ThemeService.h"
#include "ui/pane/PaneContext.h"
#include "ui/themebuilder/BackgroundRemovalView.h"

namespace mevo::screenshots {
namespace {

// Used only when the index holds no theme; otherwise the first theme's own name takes its place.
constexpr const char* kTheme = "Beach";

// A landscape picture: a sky over a ground of the two colours.
void writeScene(const std::filesystem::path& file, QColor sky, QColor ground) {
    QImage image(600, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 400);
    gradient.setColorAt(0, sky.lighter(130));
    // The two stops lie so close that the horizon looks sharp: on 400 rows the colour changes
    // between rows 248 and 252.
    gradient.setColorAt(0.62, sky);
    gradient.setColorAt(0.63, ground);
    gradient.setColorAt(1, ground.darker(140));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 236, 170));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(440, 110), 46, 46);
    // Painting has to be finished before the image is written out.
    painter.end();
    image.save(QString::fromStdString(file.string()));
}

// The pane opens on the index's first theme: the backgrounds go there (a new theme when none).
void addSampleBackgrounds(ThemeService& themes) {
    const auto index = themes.currentIndex();
    std::string name = kTheme;
    if (index.themes.empty()) {
        themes.createTheme(kTheme, std::string("Beach Party"), ThemePreset::builtIn()[0].theme);
    } else {
        name = index.themes.front().name;
    }
    Theme theme = themes.loadTheme(name);
    // A theme that already has a background list is left as it is, so a repeated call adds no
    // second set.
    if (theme.backgroundImages) return;
    theme.backgroundsEnabled = true;
    // Saved before the loop because addBackground is given only the name, and its result
    // overwrites this local copy.
    themes.saveTheme(theme, name);
    const auto folder = std::filesystem::temp_directory_path() / "mevo-screenshot-backgrounds";
    std::filesystem::create_directories(folder);
    const struct {
        const char* file;
        QColor sky;
        QColor ground;
    } scenes[] = {{"sunset.png", QColor(232, 120, 80), QColor(60, 40, 70)},
                  {"lagoon.png", QColor(80, 170, 220), QColor(230, 210, 160)},
                  {"palms.png", QColor(120, 200, 230), QColor(40, 120, 70)},
                  {"night.png", QColor(30, 40, 90), QColor(20, 20, 30)}};
    for (const auto& scene : scenes) {
        writeScene(folder / scene.file, scene.sky, scene.ground);
        theme = themes.addBackground(folder / scene.file, name);
    }
    std::filesystem::remove_all(folder);
    // A reference into the theme, valid as long as the list is not replaced; the lines below set
    // other fields only. Index 3 needs the four backgrounds added above. Entry 0 gets neither a
    // tier nor the premium mark.
    const auto& names = *theme.backgroundImages;
    theme.backgroundTiers = std::vector<ThemeBackgroundTier>{{"Gold", 5}, {"Platinum", 10}};
    theme.backgroundTierAssignments = Theme::StringMap{{names[1], "Gold"}, {names[3], "Platinum"}};
    theme.backgroundsPremium = Theme::Strings{names[2]};
    theme.backgroundHideTouchUp = true;
    theme.bgScreenColor = "#1E3A5F";
    // The tiers, marks and colour exist only in the local copy until this save.
    themes.saveTheme(theme, name);
}

}  // namespace

// Returns null without a theme service. The backgrounds are stored before the pane is built, so
// they are there when it opens.
std::unique_ptr<QWidget> backgroundRemovalPane(DesktopShell& shell, QWidget*&) {
    const auto themes = shell.context().services->themes;
    if (!themes) return nullptr;
    addSampleBackgrounds(*themes);
    return makeBackgroundRemovalPane(PaneContext::from(shell.context()));
}

}  // namespace mevo::screenshots
