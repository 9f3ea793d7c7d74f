/*
 * Builds a Runtime inside the test process over a temporary home and checks which folders the
 * catalog service works on after start-up. Settings have to be on disk before the Runtime is made,
 * and create() has to run before services() is read.
 */
#include <gtest/gtest.h>

#include "app/Runtime.h"
#include "server/routes/RouteContext.h"
#include "services/catalog/CatalogService.h"
#include "services/images/ImageService.h"
#include "state/AppSettings.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

TEST(RuntimeCatalogTest, StartUpCreatesTheCatalogOverTheBaseAndKioskFoldersAndHandsItToTheRoutes) {
    testing::TempHome home;
    Runtime runtime(home.paths());
    runtime.create();
    ASSERT_TRUE(runtime.services().catalog.get());
    const fs::path base = home.paths().defaultBaseFolder();
    const auto& folders = runtime.services().catalog->folders();
    EXPECT_EQ(folders.templates, base / "Templates");
    EXPECT_EQ(folders.packages, base / "Packages");
    EXPECT_EQ(folders.outputs, base / "Outputs");
    // Graphics come from the kiosk folder, while the older graphics location stays under the base
    // folder like the other three.
    EXPECT_EQ(folders.graphics, home.paths().defaultKioskFolder());
    EXPECT_EQ(folders.legacyGraphics, base / "Graphics");

    const auto context = runtime.routeContext();
    // Compares addresses: the routes must hold the very same services, not second ones set up
    // alike.
    EXPECT_EQ(context.catalog.get(), runtime.services().catalog.get());
    EXPECT_EQ(context.images.get(), runtime.services().images.get());
}

TEST(RuntimeCatalogTest, TheKioskFolderSettingIsTheGraphicsRoot) {
    testing::TempHome home;
    const fs::path kiosk = home.path() / "elsewhere" / "Kiosk";
    // set() returns an optional error, so an empty result means the setting was stored.
    ASSERT_FALSE(AppSettings::open(home.paths())->set("kioskBasePath", kiosk.string()).has_value());
    Runtime runtime(home.paths());
    runtime.create();
    ASSERT_TRUE(runtime.services().catalog.get());
    EXPECT_EQ(runtime.services().catalog->folders().graphics, kiosk);
}

}  // namespace
}  // namespace mevo
