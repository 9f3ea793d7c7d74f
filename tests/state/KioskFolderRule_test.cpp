/*
 * Checks which folders may serve as the kiosk folder and how the settings enforce it.
 * kioskFolderRefusal() judges a path against the program's own paths and returns a reason, or
 * nothing when the folder is allowed. Writing settings through a batch applies that rule, whereas
 * set() stores a value unchecked, so resolving the work folders has to apply it again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "state/AppSettings.h"
#include "state/KioskFolderRule.h"
#include "state/WorkFolders.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

TEST(KioskFolderRuleTest, TheHomeSystemFoldersAndTheProgramsOwnAreRefused) {
    testing::TempHome home;
    const auto paths = home.paths();
    fs::create_directories(home.path() / "Corvanta" / "Kiosk");
    fs::create_directory_symlink("/etc", home.path() / "etc-link");
    const struct {
        fs::path folder;
        bool refused;
    } cases[] = {
        {home.path(), true},
        {home.path() / ".", true},
        {home.path() / "Corvanta" / "..", true},
        {home.path().parent_path(), true},  // holds the home
        {"/", true},
        {"/etc", true},
        {"/etc/", true},
        {"/usr/share/kiosk", true},
        {"/var", true},
        {"/proc/self", true},
        {home.path() / "etc-link", true},  // a link is judged by where it leads
        {paths.configFolder(), true},
        {paths.supportDirectory() / "Kiosk", true},
        {paths.cacheDirectory(), true},
        {paths.dataHome, true},  // holds the program's data folder
        {"", true},
        {home.path() / "Corvanta" / "Kiosk", false},
        {home.path() / "Kiosk", false},  // need not exist yet
        {"/srv/kiosk", false},
        {"/media/usb/Kiosk", false},
        {"/etcetera", false},
    };
    // Paths are compared after being resolved and by whole components: "Corvanta/.." is the home
    // itself and refused, while "/etcetera" merely starts with the same letters as "/etc" and is
    // allowed.
    for (const auto& c : cases) {
        const auto refusal = kioskFolderRefusal(c.folder, paths);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.folder << ": " << refusal.value_or("");
        if (refusal) EXPECT_NE(refusal->find("cannot be the kiosk folder"), std::string::npos) << *refusal;
    }
}

TEST(KioskFolderRuleTest, AServiceAccountsHomeInASystemTreeStillHoldsAKioskFolder) {
    // The home lies inside a system tree here. Folders below it are allowed, but the home itself
    // and its neighbour under /var/lib stay refused.
    auto paths = AppPaths::underHome("/var/lib/mevo");
    EXPECT_FALSE(kioskFolderRefusal("/var/lib/mevo/Corvanta/Kiosk", paths));
    EXPECT_TRUE(kioskFolderRefusal("/var/lib/mevo", paths));
    EXPECT_TRUE(kioskFolderRefusal("/var/lib/other", paths));
}

TEST(KioskFolderRuleTest, SettingsRefuseSuchAFolderAndResolvingFallsBackToTheDefault) {
    testing::TempHome home;
    auto settings = AppSettings::open(home.paths());
    const auto refused = settings->write(AppSettings::Batch().setKioskBasePath(home.path().string()));
    // A returned text is the error, so this write failed, and the key must stay unset.
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("cannot be the kiosk folder"), std::string::npos) << *refused;
    EXPECT_FALSE(settings->value("kioskBasePath"));
    ASSERT_FALSE(settings->write(AppSettings::Batch().setKioskBasePath((home.path() / "Artwork").string())));
    EXPECT_EQ(settings->kioskBasePath(), (home.path() / "Artwork").string());

    // Put there by hand: not used, and said so.
    ASSERT_FALSE(settings->set("kioskBasePath", "/etc"));
    // Capturing starts after the unchecked set(), so the one expected ERROR comes from resolve()
    // as it falls back to the default folder.
    testing::LogCapture log;
    EXPECT_EQ(WorkFolders::resolve(*settings, nullptr).kiosk, home.paths().defaultKioskFolder());
    EXPECT_EQ(log.count("ERROR"), 1) << log.text();
    // An unchanged folder does not stop a Save of the other settings.
    EXPECT_FALSE(settings->write(AppSettings::Batch().setKioskBasePath("/etc").setMonitorRendex(true)));
}

}  // namespace
}  // namespace mevo
