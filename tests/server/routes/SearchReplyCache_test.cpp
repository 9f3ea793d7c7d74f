#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PropertyList.h"
#include "server/SearchReplyCache.h"
#include "server/routes/RouteTestServer.h"
#include "services/database/DatabaseService.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageService.h"
#include "services/themes/ThemeTestSupport.h"
#include "support/TestImages.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// A file's modification time `age` before the real now: the image service passes over files
// changed in the last seconds as still being copied.
void setAge(const fs::path& file, std::chrono::seconds age) {
    const auto since = (std::chrono::system_clock::now() - age).time_since_epoch();
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// An image service over `images` with its index built and no folder watcher.
std::shared_ptr<ImageService> indexedImages(const fs::path& images, const fs::path& base,
                                            std::shared_ptr<const Clock> clock) {
    ImageServiceConfig config;
    config.imagesFolder = images;
    config.cacheBase = base / ".cache";
    config.watchFolder = false;
    auto service = std::make_shared<ImageService>(config, std::move(clock));
    service->buildIndex();
    return service;
}

// GET /search keeps its encoded replies; each change below alters the reply of a code that
// was just searched (twice, so its reply is kept), and the next search must show it.
class SearchReplyCacheTest : public ::testing::Test {
protected:
    static constexpr const char* kToday = "06-01-2025";

    void SetUp() override {
        photo(std::string(kToday) + "/CACHE1_1.jpg");
        photo("05-20-2025/CACHE1_2.jpg");
        server = std::make_unique<RouteTestServer>(RouteTestServer::Options{.services = [this](RouteTestServer& s) {
            s.clock->set(localTime(2025, 6, 1, 23, 58, 0));
            service = indexedImages(images, files.path() / "base", s.clock);
            themes = std::make_shared<ThemeService>(files.path() / "Kiosk", std::nullopt, nullptr, s.clock);
            Theme theme = plainTheme();
            theme.skipButtonPlu = "FREE1";
            themes->createTheme("Autumn", std::nullopt, theme);
            s.context.images = service;
            s.context.themes = themes;
            s.context.database = std::make_shared<DatabaseService>(s.home.paths());
        }});
        ASSERT_FALSE(server->settings->set("imageSearchScope", "all").has_value());
        ASSERT_FALSE(server->settings->set("featureThemedMode", true).has_value());
    }

    void photo(const std::string& relative) {
        writeJpeg(images / relative, 40, 30);
        setAge(images / relative, 60s);
    }

    void sidecar(const std::string& folder, const std::string& name, const char* flag) {
        plist::Dictionary marks{{"mPath", plist::Value(name)}, {flag, plist::Value(true)}};
        const auto file = images / folder / "Shoot_preview.plist";
        writeBytes(file, plist::toXml(plist::Value(plist::Dictionary{{"imagelist", plist::Value(plist::Array{plist::Value(marks)})}})).value());
    }

    json search() {
        const auto reply = server->get("/search?code=CACHE1");
        EXPECT_TRUE(reply && reply->status == 200);
        return reply ? json::parse(reply->body) : json();
    }

    static std::vector<bool> heroes(const json& reply) {
        std::vector<bool> marked;
        for (const auto& image : reply.at("results")) marked.push_back(image.at("hero"));
        return marked;
    }

    TempHome files;
    fs::path images = files.path() / "images";
    std::shared_ptr<ImageService> service;
    std::shared_ptr<ThemeService> themes;
    std::unique_ptr<RouteTestServer> server;
};

TEST_F(SearchReplyCacheTest, EveryChangeThatAltersAReplyIsSeenByTheNextSearch) {
    const std::string first = imageId(std::string(kToday) + "/CACHE1_1.jpg");
    const std::string second = imageId("05-20-2025/CACHE1_2.jpg");
    const auto count = [](const json& reply) { return reply.at("totalCount").get<int>(); };
    const auto plu = [](const json& reply) {
        return reply.contains("autoPrintPlu") ? reply.at("autoPrintPlu").get<std::string>() : std::string("none");
    };
    // A change the program makes itself moves a revision the socket thread checks, so the
    // very next search shows it. One made on disk behind its back (a sidecar while the folder
    // is not watched, a theme file, the day) is read again once the kept reply's check is a
    // second old.
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<void(const json&)> expect;
        bool announced = true;
    } changes[] = {
        {"a new photo swaps the index in",
         [&] {
             photo(std::string(kToday) + "/CACHE1_3.jpg");
             service->buildIndex();
         },
         [&](const json& reply) { EXPECT_EQ(count(reply), 3); }},
        {"the scope setting is written",
         [&] { ASSERT_FALSE(server->settings->set("imageSearchScope", "todayOnly").has_value()); },
         [&](const json& reply) { EXPECT_EQ(count(reply), 2); }},
        {"midnight passes", [&] { server->clock->advance(5min); },
         [&](const json& reply) { EXPECT_EQ(count(reply), 0); }},
        {"the scope goes back to all",
         [&] { ASSERT_FALSE(server->settings->set("imageSearchScope", "all").has_value()); },
         [&](const json& reply) { EXPECT_EQ(count(reply), 3); }},
        {"the favourite mode setting is written",
         [&] { ASSERT_FALSE(server->settings->set("favoriteModeEnabled", true).has_value()); },
         [&](const json& reply) { EXPECT_EQ(count(reply), 1); }},
        {"the favourite mode setting is written again",
         [&] { ASSERT_FALSE(server->settings->set("favoriteModeEnabled", false).has_value()); },
         [&](const json& reply) { EXPECT_EQ(count(reply), 3); }},
        {"a kiosk picks the hero", [&] { service->setHeroOverride("cache1", second); },
         [&](const json& reply) {
             for (const auto& image : reply.at("results")) EXPECT_EQ(image.at("hero"), image.at("id") == second);
         }},
        {"the hero is cleared", [&] { service->setHeroOverride("CACHE1", std::nullopt); },
         [&](const json& reply) { EXPECT_EQ(heroes(reply), std::vector<bool>(3, false)); }},
        {"the photographer marks a favourite", [&] { sidecar("05-20-2025", "CACHE1_2.jpg", "fFavorite"); },
         [&](const json& reply) {
             ASSERT_EQ(count(reply), 3);
             for (const auto& image : reply.at("results")) EXPECT_EQ(image.at("hero"), image.at("id") == second);
         },
         false},
        {"the photographer's sidecar is rewritten in place",
         [&] {
             sidecar("05-20-2025", "CACHE1_2.jpg", "fTrashMe");
             setAge(images / "05-20-2025" / "Shoot_preview.plist", -10s);  // a later time than the first write's
         },
         [&](const json& reply) { EXPECT_EQ(count(reply), 2); }, false},
        {"a theme is activated", [&] { themes->setActiveTheme("Autumn"); },
         [&](const json& reply) { EXPECT_EQ(plu(reply), "FREE1"); }, false},
        {"the active theme is saved",
         [&] {
             Theme theme = plainTheme();
             theme.skipButtonPlu = "FREE2";
             themes->saveTheme(theme, "Autumn");
         },
         [&](const json& reply) { EXPECT_EQ(plu(reply), "FREE2"); }, false},
        {"the code claims its free print",
         [&] { server->context.database->recordFreePrints("CACHE1", "K1", 1); },
         [&](const json& reply) { EXPECT_EQ(plu(reply), "none"); }},
        {"the data is deleted", [&] { ASSERT_TRUE(server->context.database->deleteAllData()); },
         [&](const json& reply) { EXPECT_EQ(plu(reply), "FREE2"); }},
        {"themed mode is turned off",
         [&] { ASSERT_FALSE(server->settings->set("featureThemedMode", false).has_value()); },
         [&](const json& reply) { EXPECT_EQ(plu(reply), "none"); }},
    };
    const auto before = search();
    EXPECT_EQ(count(before), 2);
    EXPECT_EQ(before.at("results")[0].at("id"), first);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const auto kept = search();
        EXPECT_EQ(search(), kept);  // the second one is the kept reply
        c.change();
        if (!c.announced) server->clock->advance(1s);
        c.expect(search());
    }
}

// Many kiosks searching while photos arrive: a search sent after a change has landed never
// answers with a reply kept from before it, whichever thread answers it.
TEST_F(SearchReplyCacheTest, ConcurrentSearchesNeverShowAStateOlderThanTheLastChangeMade) {
    constexpr int kPhotos = 6;
    constexpr int kReaders = 6;
    std::atomic<int> landed = 2;  // photos indexed when the last change returned
    std::atomic<bool> done = false;
    std::atomic<int> stale = 0;
    std::atomic<int> answered = 0;
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                const int before = landed;
                const auto reply = server->get("/search?code=CACHE1");
                if (!reply || reply->status != 200) {
                    ++stale;
                    continue;
                }
                if (json::parse(reply->body).at("totalCount").get<int>() < before) ++stale;
                ++answered;
            }
        });
    }
    for (int i = 3; i < 3 + kPhotos; ++i) {
        // Each state is searched, so its reply is kept before the next change comes.
        const int seen = answered;
        ASSERT_TRUE(eventually([&] { return answered >= seen + 2 * kReaders; }));
        photo(std::string(kToday) + "/CACHE1_" + std::to_string(i) + ".jpg");
        service->buildIndex();
        landed = i;
    }
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(search().at("totalCount"), 2 + kPhotos);
}

// A kept reply is answered by the connection's own thread: with every worker held, a repeated
// search still comes back, and a change sends the next one to the worker for the full check.
TEST(SearchShortcutTest, AKeptSearchIsAnsweredWhileEveryWorkerIsHeld) {
    TempHome files;
    const fs::path images = files.path() / "images";
    writeJpeg(images / "05-20-2025" / "HELD1_1.jpg", 40, 30);
    setAge(images / "05-20-2025" / "HELD1_1.jpg", 60s);
    std::shared_ptr<ImageService> service;
    std::mutex holdMutex;
    std::condition_variable holdWake;
    bool holding = false;
    bool released = false;
    RouteTestServer server(RouteTestServer::Options{
        .workerThreads = 1,
        .extraRoutes =
            [&](Router& router) {
                router.add(HTTPRequest::Method::GET, "/hold", [&](const HTTPRequest&) {
                    std::unique_lock lock(holdMutex);
                    holding = true;
                    holdWake.notify_all();
                    holdWake.wait(lock, [&] { return released; });
                    return HTTPResponse::json(nlohmann::json::object());
                });
            },
        .services = [&](RouteTestServer& s) {
            service = indexedImages(images, files.path() / "base", s.clock);
            s.context.images = service;
        }});
    ASSERT_FALSE(server.settings->set("imageSearchScope", "all").has_value());
    const auto first = server.get("/search?code=HELD1");  // searched by the worker, then kept
    ASSERT_TRUE(first && first->status == 200);

    std::thread holder([&] { EXPECT_TRUE(server.get("/hold")); });
    {
        std::unique_lock lock(holdMutex);
        holdWake.wait(lock, [&] { return holding; });
    }
    const auto kept = server.get("/search?code=HELD1");
    ASSERT_TRUE(kept && kept->status == 200);
    EXPECT_EQ(kept->body, first->body);

    service->setHeroOverride("HELD1", imageId("05-20-2025/HELD1_1.jpg"));
    std::optional<ParsedReply> changed;
    std::thread searcher([&] { changed = server.get("/search?code=HELD1"); });
    {
        std::lock_guard lock(holdMutex);
        released = true;
    }
    holdWake.notify_all();
    searcher.join();
    holder.join();
    ASSERT_TRUE(changed && changed->status == 200);
    EXPECT_TRUE(json::parse(changed->body).at("results").at(0).at("hero").get<bool>());
}

TEST(SearchReplyCacheBoundsTest, TheLeastRecentlyUsedRepliesLeaveFirstAndTheBytesStayBounded) {
    const auto entry = [](std::size_t bytes) {
        return std::make_shared<const SearchReplyCache::Entry>(SearchReplyCache::Entry{std::string(bytes, 'x'), {}});
    };
    SearchReplyCache cache(10'000);
    cache.insert("a", entry(3'000));
    cache.insert("b", entry(3'000));
    cache.insert("c", entry(3'000));
    ASSERT_TRUE(cache.find("a"));  // now the most recent
    cache.insert("d", entry(3'000));
    EXPECT_TRUE(cache.find("a"));
    EXPECT_FALSE(cache.find("b"));
    EXPECT_TRUE(cache.find("c"));
    EXPECT_TRUE(cache.find("d"));
    EXPECT_LE(cache.sizeBytes(), 10'000u);

    cache.insert("huge", entry(20'000));  // larger than the whole cache: not kept, nothing dropped
    EXPECT_FALSE(cache.find("huge"));
    EXPECT_TRUE(cache.find("a"));
    cache.insert("a", entry(100));  // replaced, its bytes counted once
    EXPECT_EQ(cache.find("a")->body.size(), 100u);
    EXPECT_LE(cache.sizeBytes(), 10'000u);
}

}  // namespace
}  // namespace mevo::testing
