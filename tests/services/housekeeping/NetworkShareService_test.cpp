#include "services/housekeeping/NetworkShareService.h"

#include <gtest/gtest.h>

#include "state/AppSettings.h"
#include "support/FakeShareDiscovery.h"
#include "support/FolderTrees.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
namespace catalogue = settings_catalogue;
using namespace std::chrono_literals;
using testing::FakeShareDiscovery;
using testing::resolvedAt;

class RecordingMounter final : public ShareMounter {
public:
    void mount(const std::string& uri, const std::optional<MountSignIn>& signIn) override {
        uris.push_back(uri);
        signIns.push_back(signIn);
    }
    std::vector<std::string> uris;
    std::vector<std::optional<MountSignIn>> signIns;
};

class NetworkShareTest : public ::testing::Test {
protected:
    void set(const char* key, const std::string& value) { ASSERT_FALSE(settings->store().set(key, value)); }
    NetworkShareService service() { return NetworkShareService(settings, discovery, mounter); }

    testing::TempHome home;
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths());
    std::shared_ptr<FakeShareDiscovery> discovery = std::make_shared<FakeShareDiscovery>();
    std::shared_ptr<RecordingMounter> mounter = std::make_shared<RecordingMounter>();
};

TEST_F(NetworkShareTest, ReconnectTakesTheTypedAddressThenTheRememberedHostThenTheResolvedName) {
    const ResolvedService capture = resolvedAt("capture.local", {"fe80::1%eth0", "192.168.1.20"});
    const struct {
        const char* what;
        std::string typed, cached, serviceName, sourcePath;
        std::optional<ResolvedService> resolved;
        std::optional<std::string> host;
        std::optional<std::string> uri;  // none: nothing mounted
        std::string cachedAfter;
        std::size_t resolves;
    } cases[] = {
        {"address with user, share and folder", " smb://user@server/share/sub\t", "", "", "/Volumes/Photos/2024",
         std::nullopt, "server", "smb://server/share/sub", "", 0},
        {"user@host", "user@server", "", "", "/Volumes/Photos/2024", std::nullopt, "server", "smb://server/Photos", "", 0},
        {"several @", "smb://a@b:c@server", "", "", "/Volumes/Photos", std::nullopt, "server", "smb://server/Photos", "", 0},
        {"typed wins over the rest", "server", "10.0.0.9", "Capture", "/Volumes/Photos", capture, "server",
         "smb://server/Photos", "10.0.0.9", 0},
        {"no share anywhere", "server", "", "", "/home/staff/photos", std::nullopt, "server", std::nullopt, "", 0},
        {"empty share in the address", "smb://server/", "", "", "/srv/photos", std::nullopt, "server", std::nullopt, "", 0},
        {"not a host", "; rm -rf /", "", "", "/Volumes/Photos", std::nullopt, "; rm -rf ", std::nullopt, "", 0},
        {"remembered host, not resolved again", "", " 10.0.0.7 ", "Capture", "/Volumes/Photos", capture, "10.0.0.7",
         "smb://10.0.0.7/Photos", " 10.0.0.7 ", 0},
        {"resolved name remembered", "", "", "Capture", "/Volumes/Photos", capture, "192.168.1.20",
         "smb://192.168.1.20/Photos", "192.168.1.20", 1},
        {"name that does not resolve", "", "", "Capture", "/Volumes/Photos", std::nullopt, std::nullopt, std::nullopt, "", 1},
        {"nothing to go on", "", "", "", "/Volumes/Photos", capture, std::nullopt, std::nullopt, "", 0},
        {"GVfs mount point", "cap", "", "", "/run/user/1000/gvfs/smb-share:server=cap,share=Day%201/2024", std::nullopt,
         "cap", "smb://cap/Day%201", "", 0},
    };
    for (const auto& c : cases) {
        set(catalogue::folderSyncReconnectHost.key, c.typed);
        set(catalogue::folderSyncBonjourCachedHost.key, c.cached);
        set(catalogue::folderSyncBonjourServiceName.key, c.serviceName);
        set(catalogue::folderSyncSourcePath.key, c.sourcePath);
        discovery->resolved = c.resolved;
        discovery->resolveCalls.clear();
        mounter->uris.clear();

        EXPECT_EQ(service().reconnectSource(), c.host) << c.what;
        EXPECT_EQ(mounter->uris, c.uri ? std::vector<std::string>{*c.uri} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(settings->folderSyncBonjourCachedHost(), c.cachedAfter) << c.what;
        EXPECT_EQ(discovery->resolveCalls, std::vector<std::string>(c.resolves, "Capture _smb._tcp local.")) << c.what;
    }
}

TEST_F(NetworkShareTest, TheSignInGoesOnlyToTheMountNeverIntoTheAddressOrTheLog) {
    const struct {
        const char* what;
        std::string username;
        std::string password;
        std::optional<MountSignIn> signIn;
    } cases[] = {
        {"user and password", " photo ", "s3cret-pass", MountSignIn{"photo", "s3cret-pass"}},
        {"user alone", "photo", "", MountSignIn{"photo", std::nullopt}},
        {"password without user", "", "s3cret-pass", std::nullopt},
    };
    set(catalogue::folderSyncReconnectHost.key, "smb://typed-user:typed-pass@server/Photos");
    for (const auto& c : cases) {
        set(catalogue::folderSyncUsername.key, c.username);
        if (c.password.empty()) {
            ASSERT_TRUE(settings->secrets().keychainDelete(kFolderSyncPasswordAccount));
        } else {
            ASSERT_TRUE(settings->secrets().keychainSave(kFolderSyncPasswordAccount, c.password));
        }
        mounter->uris.clear();
        mounter->signIns.clear();
        testing::LogCapture log;

        service().reconnectSource();
        ASSERT_EQ(mounter->uris, std::vector<std::string>{"smb://server/Photos"}) << c.what;
        ASSERT_EQ(mounter->signIns.size(), 1u);
        EXPECT_EQ(mounter->signIns[0].has_value(), c.signIn.has_value()) << c.what;
        if (c.signIn && mounter->signIns[0]) {
            EXPECT_EQ(mounter->signIns[0]->username, c.signIn->username) << c.what;
            EXPECT_EQ(mounter->signIns[0]->password, c.signIn->password) << c.what;
        }
        EXPECT_EQ(log.count("SYNC reconnect \u2014 asking OS to mount smb://server/Photos"), 1) << c.what;
        for (const char* secret : {"s3cret", "typed-pass", "typed-user"}) {
            EXPECT_EQ(log.text().find(secret), std::string::npos) << c.what;
        }
    }
}

TEST_F(NetworkShareTest, AResolvedServicePrefersIPv4AndKeepsOnlyALinkLocalZone) {
    const struct {
        std::optional<ResolvedService> resolved;
        std::optional<std::string> host;
    } cases[] = {
        {resolvedAt("nas.local", {"fe80::1%eth0", "10.0.0.2"}), "10.0.0.2"},
        {resolvedAt("nas.local", {"fe80::1%eth0"}), "fe80::1%eth0"},
        {resolvedAt("nas.local", {"2001:db8::5%eth0"}), "2001:db8::5"},
        {resolvedAt("nas.local", {}), "nas.local"},
        {resolvedAt("", {"not an address"}), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        discovery->resolved = c.resolved;
        EXPECT_EQ(service().resolveHost("NAS", 4s), c.host) << (c.host ? *c.host : "none");
    }
}

TEST(NetworkShareUri, OnlyAHostNameOrAddressMakesAMountAddress) {
    const struct {
        std::string host, share;
        std::optional<std::string> uri;
    } cases[] = {
        {"server", "Photos", "smb://server/Photos"},
        {"capture-mac.local.", "Photos", "smb://capture-mac.local./Photos"},
        {"192.168.1.20", "Photos", "smb://192.168.1.20/Photos"},
        {"fe80::1", "share", "smb://[fe80::1]/share"},
        {"fe80::1%eth0", "share", "smb://[fe80::1%25eth0]/share"},
        {"server", "a b/c#d?", "smb://server/a%20b/c%23d%3F"},
        {"server", "//", std::nullopt},
        {"; rm -rf /", "Photos", std::nullopt},
        {"my server", "Photos", std::nullopt},
        {"-server", "Photos", std::nullopt},
        {"user@server", "Photos", std::nullopt},
        {"fe80::1%eth0;x", "Photos", std::nullopt},
        {"", "Photos", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkShareService::mountUri(c.host, c.share), c.uri) << c.host << " " << c.share;
}

TEST_F(NetworkShareTest, BrowseListsEachServerNameOnceInOrder) {
    discovery->names = {"Studio", "Capture", "Studio"};
    const auto shares = service().browse(4s);
    EXPECT_EQ(discovery->browsedType, "_smb._tcp");
    EXPECT_EQ(shares, (std::vector<NetworkShareService::DiscoveredShare>{{"Capture", std::nullopt}, {"Studio", std::nullopt}}));
}

TEST_F(NetworkShareTest, WithoutDiscoveryAnswersAreEmptyAndSaidOnce) {
    testing::LogCapture log;
    NetworkShareService shares(settings, nullptr, mounter);
    EXPECT_TRUE(shares.browse(4s).empty());
    EXPECT_FALSE(shares.resolveHost("Capture", 4s));
    set(catalogue::folderSyncBonjourServiceName.key, "Capture");
    EXPECT_FALSE(shares.reconnectSource());
    EXPECT_TRUE(mounter->uris.empty());
    EXPECT_EQ(log.count("SYNC no DNS-SD browser here"), 1);
}

TEST(NetworkShareFolders, TheShareOfASourcePath) {
    const struct {
        const char* path;
        const char* share;
    } cases[] = {
        {"/Volumes/Photos/2024", "Photos"},
        {"/Volumes/Photos", "Photos"},
        {"//Volumes//Photos/", "Photos"},
        {"/Volumes", ""},
        {"/home/staff/Photos", ""},
        {"/run/user/1000/gvfs/smb-share:server=cap,share=photos/2024", "photos"},
        {"/run/user/1000/gvfs/smb-share:domain=WG,server=cap,share=Day%201,user=x", "Day 1"},
        {"/run/user/1000/gvfs/sftp:host=cap/photos", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkShareService::sourceShareName(c.path), c.share) << c.path;
}

TEST(NetworkShareFolders, AFolderIsMountedWhenItCanBeListed) {
    testing::TempHome home;
    const fs::path folder = home.path() / "share";
    fs::create_directories(folder / "empty");
    testing::writeFileAt(folder / "file.jpg", "x", std::chrono::system_clock::now());
    fs::create_directory_symlink(folder, home.path() / "linked");
    fs::create_directory_symlink(home.path() / "gone", home.path() / "dangling");
    const struct {
        fs::path path;
        bool mounted;
    } cases[] = {
        {folder, true},
        {folder / "empty", true},
        {home.path() / "linked", true},
        {folder / "file.jpg", false},
        {home.path() / "missing", false},
        {home.path() / "dangling", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkShareService::isMounted(c.path), c.mounted) << c.path;
}

}  // namespace
}  // namespace mevo
