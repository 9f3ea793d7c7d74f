#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "models/JobRecords.h"
#include "server/routes/JobRouteFixture.h"
#include "services/themes/ThemeService.h"
#include "state/SettingsCatalogue.h"
#include "support/LogCapture.h"

// The routes that write to the disk, when the disk says no: theme artwork is held to a floor
// of free space that jobs never are, and no reply tells a kiosk where the server keeps files.
namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;

class DiskRoutesTest : public JobRouteTest {
protected:
    DiskRoutesTest()
        : JobRouteTest(
              [this](RouteTestServer& s) {
                  s.context.themes = std::make_shared<ThemeService>(s.home.path() / "Kiosk", std::nullopt, nullptr,
                                                                    s.clock, storage(s, this));
              },
              [this](RouteTestServer& s) { return storage(s, this); }) {}

    // The store's limits from the settings, over a volume whose free bytes the test sets.
    // Static: it is made while the fixture is still being built.
    static ThemeStorage storage(RouteTestServer& s, DiskRoutesTest* test) {
        return ThemeStorage(
            [settings = s.settings] {
                return ThemeStorage::Limits{settings->themeStoreFreeSpaceFloorBytes(), settings->themeFolderMaxBytes()};
            },
            // Read at each write, long after construction.
            [test](const fs::path&) { return VolumeSpace{100 * kGiB, test->free.load()}; });
    }

    std::optional<ParsedReply> get(const std::string& path) const {
        return server.send("GET " + path + " HTTP/1.1\r\n\r\n");
    }
    void set(const std::string& key, nlohmann::json value) { ASSERT_FALSE(server.settings->set(key, std::move(value))); }
    fs::path themeFolder(const std::string& name) const { return server.context.themes->themeFolder(name); }

    // The volume's free bytes as the theme store sees them.
    std::atomic<std::uint64_t> free = 50 * kGiB;
};

constexpr const char* kTheme =
    R"({"welcomeTitle":"Hi","primary":"#1","secondary":"#2","accent":"#3","background":"#4",)"
    R"("textOnPrimary":"#5","textOnBackground":"#6","welcomeSubtitle":"Tap"})";

// Of a 100 GiB volume the floor is 1 GiB (less than 5%); a setting replaces it.
TEST_F(DiskRoutesTest, ThemeWritesStopAtTheFloorWhileJobsGoOn) {
    const std::string asset(kMiB, 'x');
    ASSERT_EQ(post("/themes/publish?name=Spring", kTheme)->status, 200);
    free.store(kGiB + 2 * kMiB);
    EXPECT_EQ(post("/themes/asset?name=Spring&file=a.png", asset)->status, 200);

    free.store(kGiB + kMiB / 2);
    for (const std::string target : {"/themes/asset?name=Spring&file=b.png", "/themes/publish?name=Spring"}) {
        const auto refused = post(target, target.find("asset") != std::string::npos ? asset : std::string(kTheme) +
                                                                                            std::string(kMiB, ' '));
        ASSERT_TRUE(refused) << target;
        EXPECT_EQ(refused->status, 400) << target;
        EXPECT_EQ(nlohmann::json::parse(refused->body).value("error", ""),
                  "Failed to write theme data: Not enough free space")
            << target;
    }
    EXPECT_FALSE(fs::exists(themeFolder("Spring") / "b.png"));
    EXPECT_EQ(fileText(themeFolder("Spring") / "theme.json"), kTheme);

    addPhoto("06-01-2024/ABC123_0001.jpg");
    const auto created = post("/jobs", job("06-01-2024/ABC123_0001.jpg").toJson().dump());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 201) << created->body;

    set(settings_catalogue::themeStoreFreeSpaceFloorBytes.key, static_cast<std::int64_t>(kMiB / 4));
    EXPECT_EQ(post("/themes/asset?name=Spring&file=b.png", asset)->status, 200);
}

// Kiosk composites are held to the same floor, and their folder to the same cap; a job after
// a refused composite is still written.
TEST_F(DiskRoutesTest, DerivedImagesStopAtTheFloorAndTheFolderCapWhileJobsGoOn) {
    set(settings_catalogue::themeFolderMaxBytes.key, static_cast<std::int64_t>(3 * kMiB));
    struct Case {
        std::string name;
        std::uint64_t free;
        std::size_t size;
        int status;
        std::string error;
    };
    const std::vector<Case> cases{
        {"a.jpg", kGiB + 2 * kMiB, kMiB, 200, ""},
        {"b.jpg", kGiB + kMiB / 2, kMiB, 400, "Not enough free space"},
        {"b.jpg", 50 * kGiB, kMiB, 200, ""},
        {"c.jpg", 50 * kGiB, 2 * kMiB, 400, "Derived images folder is full"},
        {"b.jpg", 50 * kGiB, 2 * kMiB, 200, ""},  // in the place of the old one, 1 MiB more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " of " + std::to_string(c.size));
        free.store(c.free);
        const auto reply = post("/images/derived?name=" + c.name, std::string(c.size, 'c'));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status) << reply->body;
        if (c.status != 200) {
            EXPECT_EQ(nlohmann::json::parse(reply->body).value("error", ""), c.error);
            std::error_code absent;
            EXPECT_NE(fs::file_size(imagesFolder() / ".kioskedits" / c.name, absent), c.size) << "nothing written";
        }
    }
    EXPECT_FALSE(fs::exists(imagesFolder() / ".kioskedits" / "c.jpg"));

    free.store(kGiB + kMiB / 2);
    addPhoto("06-01-2024/ABC123_0001.jpg");
    const auto created = post("/jobs", job("06-01-2024/ABC123_0001.jpg").toJson().dump());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 201) << created->body;
}

TEST_F(DiskRoutesTest, OneThemeFolderIsCapped) {
    set(settings_catalogue::themeFolderMaxBytes.key, static_cast<std::int64_t>(3 * kMiB));
    const std::string asset(kMiB, 'x');
    EXPECT_EQ(post("/themes/asset?name=Spring&file=a.png", asset)->status, 200);
    EXPECT_EQ(post("/themes/asset?name=Spring&file=b.png", asset)->status, 200);
    const auto full = post("/themes/asset?name=Spring&file=c.png", asset + asset);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 400);
    EXPECT_EQ(nlohmann::json::parse(full->body).value("error", ""), "Failed to write theme data: Theme folder is full");
    // A file written again takes its old one's place.
    EXPECT_EQ(post("/themes/asset?name=Spring&file=b.png", asset)->status, 200);
    EXPECT_EQ(post("/themes/asset?name=Other&file=c.png", asset + asset)->status, 200);
}

// Each write is made to fail where the file would land (a folder stands in its place, as
// good as a full disk for the write and needing no privileges). A derivative that cannot be
// cached is served all the same; the rest answer their cause without a server path.
TEST_F(DiskRoutesTest, AFailedWriteServesTheImageAndNamesNoServerPath) {
    const auto id = addPhoto("06-01-2024/ABC123_0001.jpg");
    const auto preview = server.context.images->previewDerivative();
    const auto thumbnail = server.context.images->thumbnailDerivative();
    for (const auto& label : {preview.label, thumbnail.label}) {
        const auto cacheFolder = server.context.images->cacheFileURL(id, label).parent_path();
        fs::create_directories(cacheFolder.parent_path());
        writeFileText(cacheFolder, "not a folder");
    }
    ASSERT_EQ(post("/themes/publish?name=Spring", kTheme)->status, 200);
    fs::remove(themeFolder("Spring") / "theme.json");
    fs::create_directories(themeFolder("Spring") / "theme.json");
    fs::create_directories(themeFolder("Spring") / "logo.png");
    fs::create_directories(imagesFolder() / ".kioskedits" / "frame.jpg");

    LogCapture log;
    struct Case {
        std::string method;
        std::string target;
        std::string body;
        int status;
    };
    const std::vector<Case> cases{
        {"GET", "/images/" + id + "/preview", "", 200},
        {"GET", "/images/" + id + "/thumbnail", "", 200},
        {"POST", "/themes/publish?name=Spring", kTheme, 400},
        {"POST", "/themes/asset?name=Spring&file=logo.png", "PNG", 400},
        {"POST", "/images/derived?name=frame.jpg", "JPEG", 400},
    };
    const std::string home = server.home.path().string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto reply = c.method == "GET" ? get(c.target) : post(c.target, c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status) << reply->body;
        EXPECT_EQ(reply->body.find(home), std::string::npos) << reply->body;
        if (c.status == 200) {
            ASSERT_GE(reply->body.size(), 2u);
            EXPECT_EQ(reply->body.substr(0, 2), "\xFF\xD8");
            EXPECT_FALSE(reply->header("ETag")) << "nothing cached, nothing to revalidate";
        } else {
            EXPECT_TRUE(nlohmann::json::parse(reply->body).value("error", "").ends_with("Is a directory")) << reply->body;
        }
    }
    // Staff still learn where.
    EXPECT_EQ(log.count("ERROR IMAGES derivative not cached: cannot create temp file in " + home), 2);
    EXPECT_EQ(log.count("ERROR THEMES cannot replace " + home), 2);
}

}  // namespace
}  // namespace mevo::testing
