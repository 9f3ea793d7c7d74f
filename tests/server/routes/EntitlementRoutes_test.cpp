#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/JobRecords.h"
#include "models/OrderRecords.h"
#include "platform/http/HttpClient.h"
#include "server/routes/JobRouteFixture.h"
#include "services/cloud/EntitlementService.h"
#include "services/credentials/CredentialSet.h"
#include "services/themes/ThemeService.h"
#include "services/themes/ThemeTestSupport.h"
#include "state/SettingsCatalogue.h"
#include "support/FakeHttpServer.h"

namespace mevo::testing {
namespace {

using nlohmann::json;

constexpr const char* kGrantPath = "/entitlements/newentitlement/";

// The gallery fake and the client the entitlement service sends through; a base of its own
// so both stand before the server that uses them is built.
struct GalleryLink {
    GalleryLink() {
        gallery.respond("POST", kGrantPath, [](const http::HTTPRequest&) {
            return FakeReply::text(200, R"({"msg":"success"})", "application/json");
        });
    }
    ~GalleryLink() { client->shutdown(); }

    static http::HttpClientOptions loopbackOnly() {
        http::HttpClientOptions options;
        options.loopbackOnly = true;
        return options;
    }

    FakeHttpServer gallery;
    std::shared_ptr<http::HttpClient> client = std::make_shared<http::HttpClient>(loopbackOnly());
};

// POST /jobs and /orders on the real server in themed mode: the active theme gives 4x6 three
// entitlements and delivers "ONL" online (one entitlement besides), and the grants reach the
// gallery fake through the entitlement service as the program wires it.
class ThemedEntitlementRoutes : protected GalleryLink, public JobRouteTest {
protected:
    ThemedEntitlementRoutes()
        : JobRouteTest([link = static_cast<GalleryLink*>(this)](RouteTestServer& s) { install(s, *link); }) {}

    static void install(RouteTestServer& s, GalleryLink& link) {
        auto& store = s.settings->store();
        store.set(settings_catalogue::galleryUploadBaseURL.key, link.gallery.url(""));
        CredentialSet set;
        set.name = "Venue";
        set.rk7Account = "ACCT";
        set.rk7Location = "LOC-0042";
        store.set(settings_catalogue::credentialSets.key, json::array({toJson(set)}).dump());

        auto themes = std::make_shared<ThemeService>(s.home.path() / "Kiosk", std::nullopt,
                                                     [](const std::optional<std::string>&) {}, s.clock);
        const auto rules = R"(,"packageEntitlements":{"4X6":3,"ONL":1},"onlinePackagePlus":["ONL"])";
        themes->publishFromKiosk("Venue", std::nullopt, kioskThemeText(rules), true);
        s.context.themes = themes;
        auto surroundings = EntitlementService::standard(s.settings, link.client, s.clock);
        surroundings.foldWindow = std::chrono::milliseconds(20);
        s.context.entitlements = std::make_shared<EntitlementService>(std::move(surroundings));
        s.context.intake = std::make_shared<JobIntake>(s.context.jobs, s.context.images, s.state, s.loop,
                                                       s.context.background,
                                                       ThemeStageServices{themes, s.settings, nullptr},
                                                       EntitlementStarts{{}, {}, s.context.entitlements});
    }

    JobRequest job(const std::string& code, const std::string& packageId) const {
        JobRequest request;
        request.code = code;
        request.currentImage = {photo, kPhotoPath};
        request.allImages = {request.currentImage};
        request.templatePath = "4x6.xml";
        request.packageId = packageId;
        request.kioskId = "K1";
        return request;
    }

    OrderRequest order(const std::string& code, const std::vector<std::string>& packages) const {
        OrderRequest request;
        request.code = code;
        request.kioskId = "K1";
        for (const auto& packageId : packages) {
            OrderItem line;
            line.packageId = packageId;
            line.imageId = photo;
            line.templatePath = "4x6.xml";
            request.items.push_back(line);
        }
        return request;
    }

    // What each grant the gallery got from `from` on says: code, then "purchased" or
    // "plucode" and "quantity"; account and location are checked on the way.
    std::vector<json> grantsSent(std::size_t from) const {
        std::vector<json> found;
        const auto requests = gallery.requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            auto body = json::parse(requests[i].request.body.value_or("null"));
            EXPECT_EQ(body.at("account"), "ACCT");
            EXPECT_EQ(body.at("locationid"), "LOC-0042");
            json seen{{"code", body.at("code")}};
            for (const char* key : {"purchased", "plucode", "quantity"}) {
                if (body.contains(key)) seen[key] = body[key];
            }
            found.push_back(seen);
        }
        return found;
    }

    static constexpr const char* kPhotoPath = "06-01-2024/ABC123_0001.jpg";
    std::string photo = addPhoto(kPhotoPath);
};

TEST_F(ThemedEntitlementRoutes, JobsAndOrdersGrantWhatTheActiveThemeGives) {
    const struct {
        const char* what;
        std::string path;
        std::string body;
        std::vector<json> grants;
    } cases[] = {
        {"a printed job", "/jobs", job("P1", "4x6").toJson().dump(), {{{"code", "P1"}, {"purchased", 3}}}},
        {"a job delivered online",
         "/jobs",
         job("N2", "ONL").toJson().dump(),
         {{{"code", "N2"}, {"purchased", 1}}, {{"code", "N2"}, {"plucode", "ONL"}, {"quantity", 1}}}},
        {"an order with two online lines",
         "/orders",
         order("O3", {"4x6", "ONL", "ONL"}).toJson().dump(),
         {{{"code", "O3"}, {"purchased", 5}}, {{"code", "O3"}, {"plucode", "ONL"}, {"quantity", 2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto from = gallery.requests().size();
        const auto reply = post(c.path, c.body);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 201) << reply->body;
        ASSERT_TRUE(gallery.waitForRequests(from + c.grants.size()));
        server.context.entitlements->waitIdle();
        EXPECT_EQ(grantsSent(from), c.grants);
        EXPECT_TRUE(server.context.entitlements->loadPending().empty());
    }
    // Only the printed lines became job folders: the job's and the order's one.
    EXPECT_EQ(jobFolders().size(), 2u);
}

TEST_F(ThemedEntitlementRoutes, AJobOrOrderTheJobServiceRefusesGrantsNothing) {
    // A plain file where the pending folder belongs: no job folder can be made.
    writeFileText(pending(), "not a folder");
    EXPECT_EQ(post("/jobs", job("F1", "4x6").toJson().dump())->status, 500);
    EXPECT_EQ(post("/orders", order("F2", {"4x6", "ONL"}).toJson().dump())->status, 500);

    // The next sale's pass would carry anything the failed ones had queued.
    std::filesystem::remove(pending());
    ASSERT_EQ(post("/jobs", job("G3", "4x6").toJson().dump())->status, 201);
    ASSERT_TRUE(gallery.waitForRequests(1));
    server.context.entitlements->waitIdle();
    EXPECT_EQ(grantsSent(0), (std::vector<json>{{{"code", "G3"}, {"purchased", 3}}}));
    EXPECT_TRUE(server.context.entitlements->loadPending().empty());
}

}  // namespace
}  // namespace mevo::testing
