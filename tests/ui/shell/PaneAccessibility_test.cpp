#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KioskMonitorSample.h"
#include "ScreenshotViews.h"
#include "models/themebuilder/ThemePresets.h"
#include "services/themes/ThemeService.h"
#include "ui/common/AppStateModel.h"
#include "ui/pane/PaneContext.h"
#include "ui/PaneFactories.h"
#include "ui/pane/PanePlaceholder.h"
#include "ui/support/AccessibilityWalk.h"
#include "ui/support/DesktopFixture.h"

namespace mevo {
namespace {

using S = SidebarSection;

// The pictures of each pane of the main window, with their sample rows (kiosks, payments,
// orders, tiers, credential sets...): every tab or sub-pane staff can switch to.
const std::vector<std::pair<SidebarSection, std::vector<std::string>>>& walkedPanes() {
    static const std::vector<std::pair<SidebarSection, std::vector<std::string>>> table{
        {S::mediaLibrary, {"MediaLibraryPane"}},
        {S::dashboard, {"KioskDashboardView"}},
        {S::jobHistory, {"JobHistoryView"}},
        {S::analytics,
         {"AnalyticsViewFunnel", "AnalyticsViewCodeActivity", "AnalyticsViewTrends", "AnalyticsViewMerchandising",
          "AnalyticsViewDayReport", "AnalyticsViewBehavior"}},
        {S::kioskMonitor, {"KioskMonitorView"}},
        {S::registrations, {"RegistrationsPane"}},
        {S::themesSchedules, {"ThemesSchedulesPane"}},
        {S::cartPricing,
         {"CartPricingPaneTaxRates", "CartPricingPaneDiscounts", "CartPricingPaneBundles",
          "CartPricingPaneVolumeDiscounts"}},
        {S::status, {"StatusView"}},
        {S::remotePrints, {"RemotePrintsView"}},
        {S::about, {"AboutView"}},
        {S::pinsLocks, {"PinsLocksPane"}},
        {S::photoFinder, {"PhotoFinderView"}},
        {S::backgroundRemoval, {"BackgroundRemovalView"}},
        {S::devices, {"DevicesPaneOnlineLocked", "DevicesPaneOffline"}},
        {S::entitlements, {"EntitlementsPane"}},
        {S::imageSync, {"FolderSyncSettingsPane"}},
        {S::printing, {"PrintingPane"}},
        {S::settings,
         {"ConfigurationViewAppServer", "ConfigurationViewPhotos", "ConfigurationViewPhotoFinder",
          "ConfigurationViewAppMode", "ConfigurationViewTemplates", "ConfigurationViewPhotoEditor",
          "ConfigurationViewCustomerFlow", "ConfigurationViewEmailKeyboard", "ConfigurationViewRegistration",
          "ConfigurationViewPayments", "ConfigurationViewCredentials", "ConfigurationViewSchedules"}},
        {S::themeBuilder, {"ThemeBuilderTab", "AdvancedThemeBuilder", "AdvancedThemeBuilderElement"}},
        {S::addons, {"ProductAddonsPaneFleet"}},
        {S::packages, {"ProductPackagesPaneDigitalInfo"}},
        {S::advanced, {"AdvancedPane"}},
        // The window around them: the sidebar, its footer and the banner.
        {S::dashboard, {"MainWindowKioskDown"}},
    };
    return table;
}

std::vector<std::string> walkedViewNames() {
    std::vector<std::string> names;
    for (const auto& [section, views] : walkedPanes()) names.insert(names.end(), views.begin(), views.end());
    return names;
}

// A pane added to the pane table gets walked too: it needs its row above.
TEST(PaneAccessibility, EveryPaneOfThePaneTableHasWalkedViews) {
    testing::DesktopFixture desktop;
    std::set<std::string> known;
    for (const auto& view : screenshots::screenshotViews()) known.insert(view.name);
    for (const auto section : SidebarSection::allCases()) {
        const auto pane = paneFactory(section)(PaneContext::from(desktop.context()));
        if (qobject_cast<PanePlaceholder*>(pane.get())) continue;
        SCOPED_TRACE(std::string(section.title()));
        bool walked = false;
        for (const auto& [walkedSection, views] : walkedPanes()) {
            if (walkedSection != section) continue;
            walked = true;
            for (const auto& name : views) EXPECT_TRUE(known.count(name)) << name << " is no screenshot view";
        }
        EXPECT_TRUE(walked);
    }
}

// The background sample adds its files a moment apart, named by the time, which the
// fixture's clock holds still: here they are added a millisecond apart first, and the sample
// keeps them.
void addBackgroundsApart(testing::DesktopFixture& desktop) {
    const auto themes = desktop.context().services->themes;
    ASSERT_TRUE(themes);
    themes->createTheme("Beach", std::string("Beach Party"), ThemePreset::builtIn()[0].theme);
    Theme theme = themes->loadTheme("Beach");
    theme.backgroundsEnabled = true;
    themes->saveTheme(theme, "Beach");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QColor colour : {QColor(232, 120, 80), QColor(80, 170, 220)}) {
        QImage scene(64, 48, QImage::Format_RGB32);
        scene.fill(colour);
        const QString file = folder.filePath(colour.name().mid(1) + ".png");
        ASSERT_TRUE(scene.save(file));
        themes->addBackground(file.toStdString(), "Beach");
        desktop.clock().advance(std::chrono::milliseconds(1));
    }
}

// The screenshot view `name` built with its sample rows (kiosks whatever its own sample),
// shown and active; `owned` keeps it when the view is not the shell's own.
QWidget* shownView(testing::DesktopFixture& desktop, const std::string& name, std::unique_ptr<QWidget>& owned) {
    const auto views = screenshots::screenshotViews();
    const auto view = std::find_if(views.begin(), views.end(), [&](const auto& v) { return v.name == name; });
    EXPECT_NE(view, views.end()) << name;
    if (view == views.end()) return nullptr;

    desktop.model().post([sample = view->sample](AppState& state) {
        screenshots::kioskMonitorSample(state);
        if (sample) sample(state);
    });
    const bool sampled = testing::processEventsUntil([&] { return !desktop.model().state().kioskSessions.empty(); });
    EXPECT_TRUE(sampled) << name;
    if (!sampled) return nullptr;

    if (name == "BackgroundRemovalView") {
        addBackgroundsApart(desktop);
        if (::testing::Test::HasFatalFailure()) return nullptr;
    }

    QWidget* borrowed = nullptr;
    owned = view->build(desktop.shell(), borrowed);
    QWidget* widget = owned ? owned.get() : borrowed;
    EXPECT_NE(widget, nullptr) << name;
    if (!widget) return nullptr;
    widget->resize(view->size.isValid() ? view->size : widget->sizeHint());
    widget->show();
    widget->activateWindow();
    const bool active = testing::processEventsUntil([&] { return widget->isActiveWindow(); });
    EXPECT_TRUE(active) << name;
    QCoreApplication::processEvents();
    return active ? widget : nullptr;
}

class PaneWalk : public ::testing::TestWithParam<std::string> {};

TEST_P(PaneWalk, EveryControlIsNamedAndReachedByTab) {
    testing::DesktopFixture desktop;
    std::unique_ptr<QWidget> owned;
    QWidget* widget = shownView(desktop, GetParam(), owned);
    ASSERT_NE(widget, nullptr);

    // A pane loads its rows after it is shown (the themes list shows its empty state until
    // then): walked until its sample has landed, and what is still wrong then is the fault.
    QStringList faults;
    testing::processEventsUntil([&] {
        faults = testing::accessibilityFaults(*widget);
        return faults.isEmpty();
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panes, PaneWalk, ::testing::ValuesIn(walkedViewNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The accessible objects under `root` with `role`, by name (nearest first, bounded).
QStringList namesWithRole(QAccessibleInterface& root, QAccessible::Role role) {
    QStringList names;
    QList<QAccessibleInterface*> waiting{&root};
    for (int visited = 0; !waiting.isEmpty() && visited < 20000; ++visited) {
        auto* face = waiting.takeFirst();
        if (face->role() == role && !face->state().invisible) names << face->text(QAccessible::Name);
        for (int index = 0; index < face->childCount(); ++index) {
            if (auto* child = face->child(index)) waiting.append(child);
        }
    }
    return names;
}

// Screen readers jump between headings by their role: a pane's title and its section titles
// have it, and none is marked by a description instead.
TEST(PaneAccessibility, PaneAndSectionTitlesAreHeadings) {
    const std::vector<std::pair<std::string, QStringList>> cases{
        {"EntitlementsPane", {"Entitlements", "Till Key", "Needs Attention", "Pending", "Sent"}},
        {"AboutView", {"About", "System Requirements", "Getting Started", "Version History"}},
        {"KioskDashboardView", {"Dashboard"}},
        {"ConfigurationViewAppServer", {"Settings"}},
    };
    for (const auto& [name, headings] : cases) {
        SCOPED_TRACE(name);
        testing::DesktopFixture desktop;
        std::unique_ptr<QWidget> owned;
        QWidget* widget = shownView(desktop, name, owned);
        ASSERT_NE(widget, nullptr);
        auto* root = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(root, nullptr);
        const QStringList shown = namesWithRole(*root, QAccessible::Heading);
        for (const auto& heading : headings) EXPECT_TRUE(shown.contains(heading)) << heading.toStdString();
        for (auto* label : widget->findChildren<QWidget*>()) {
            EXPECT_NE(label->accessibleDescription(), QStringLiteral("heading")) << label->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace mevo
