/*
 * Checks the route table twice over: once as data, row by row against a written list, and once as
 * behaviour, by asking a router which row a request lands on. Both tests build their router
 * through the same helper, and neither calls a handler or opens a connection. The behaviour test
 * turns a matched route back into a table row by its position, so it relies on routes being
 * registered in table order, which the first test establishes. A change to the table's order,
 * size, paths or names therefore has to be made in the written list as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteTable.h"
#include "support/LoopbackClient.h"

namespace mevo::routes {
namespace {

using namespace mevo::http;

using Method = HTTPRequest::Method;

// One row of the written list. Its fields are compared one at a time with the row at the same
// index in the table and, apart from the name, with the route registered at that index.
struct Expected {
    Method method;
    std::string path;
    // Compared as text with the table's own name field. A registered route is checked by method
    // and pattern only, so this is what ties a position in the router to a name.
    std::string handlerName;
};

// The kiosk API, written out: order, methods, paths and names are what kiosks rely on.
const std::vector<Expected> kExpected = {
    {Method::GET, "/status", "statusHandler"},
    {Method::GET, "/sync/manifest", "syncManifestHandler"},
    {Method::GET, "/sync/file", "syncFileHandler"},
    {Method::GET, "/search", "searchHandler"},
    {Method::GET, "/images/{id}/thumbnail", "thumbnailHandler"},
    {Method::GET, "/images/{id}/preview", "previewHandler"},
    {Method::POST, "/jobs", "jobsHandler"},
    {Method::POST, "/orders", "ordersHandler"},
    {Method::POST, "/kiosksessions", "kioskSessionsHandler"},
    {Method::POST, "/kiosksessions/screenshot", "kioskScreenshotHandler"},
    {Method::GET, "/remoteprints/status", "remotePrintStatusHandler"},
    {Method::POST, "/remoteprints/trigger", "remotePrintTriggerHandler"},
    {Method::POST, "/remoteprints/reset", "remotePrintResetHandler"},
    {Method::GET, "/remoteprints/job", "remotePrintJobHandler"},
    {Method::POST, "/receipt", "receiptHandler"},
    {Method::GET, "/analytics/sales", "analyticsSalesHandler"},
    {Method::GET, "/analytics/daily", "analyticsDailyHandler"},
    {Method::GET, "/jobs/history", "jobHistoryHandler"},
    {Method::GET, "/jobs/search", "jobSearchHandler"},
    {Method::GET, "/jobs/{jobId}/items", "jobItemsHandler"},
    {Method::GET, "/jobs/packages", "jobPackagesHandler"},
    {Method::POST, "/events", "eventsHandler"},
    {Method::POST, "/sessions/summary", "sessionSummaryHandler"},
    {Method::GET, "/analytics/taps", "analyticsTapsHandler"},
    {Method::GET, "/analytics/screens", "analyticsScreensHandler"},
    {Method::GET, "/analytics/features", "analyticsFeaturesHandler"},
    {Method::GET, "/analytics/packages/detail", "analyticsPackageDetailHandler"},
    {Method::POST, "/domain-hit", "domainHitHandler"},
    {Method::GET, "/kioskcommands", "kioskCommandsHandler"},
    {Method::GET, "/images/browse", "imageBrowseHandler"},
    {Method::POST, "/images/hero", "imageHeroHandler"},
    {Method::POST, "/videohero", "videoHeroHandler"},
    {Method::POST, "/images/rotate", "imageRotateHandler"},
    {Method::POST, "/images/reassign", "imageReassignHandler"},
    {Method::POST, "/images/renamecode", "renameCodeHandler"},
    {Method::POST, "/images/derived", "derivedImageHandler"},
    {Method::POST, "/contacts", "contactsHandler"},
    {Method::GET, "/freeprints", "getFreePrintsHandler"},
    {Method::POST, "/freeprints", "claimFreePrintsHandler"},
    {Method::GET, "/favorites", "getFavoritesHandler"},
    {Method::POST, "/favorites", "saveFavoritesHandler"},
    {Method::GET, "/registration/list", "registrationListHandler"},
    {Method::POST, "/registration/verify", "registrationVerifyHandler"},
    {Method::POST, "/registration/advance", "registrationAdvanceHandler"},
    {Method::GET, "/registration/bycode/{code}", "registrationByCodeHandler"},
    {Method::GET, "/kiosksettings", "kioskSettingsHandler"},
    {Method::POST, "/themes/publish", "themePublishHandler"},
    {Method::POST, "/themes/asset", "themeAssetHandler"},
    {Method::POST, "/pair", "pairHandler"},
    {Method::POST, "/payments", "paymentStartHandler"},
    {Method::GET, "/payments/{ref}", "paymentStatusHandler"},
    {Method::POST, "/payments/{ref}/cancel", "paymentCancelHandler"},
    {Method::GET, "/analytics/revenue", "analyticsRevenueHandler"},
    {Method::GET, "/analytics/revenue/daily", "analyticsRevenueDailyHandler"},
    {Method::GET, "/analytics/funnel", "analyticsFunnelHandler"},
    {Method::GET, "/analytics/sessions", "analyticsSessionsHandler"},
    {Method::GET, "/analytics/codes", "analyticsCodesHandler"},
    {Method::GET, "/analytics/code/{code}", "analyticsCodeHandler"},
    {Method::GET, "/analytics/behavior", "analyticsBehaviorHandler"},
    {Method::GET, "/analytics/email-insight", "analyticsEmailInsightHandler"},
    {Method::GET, "/analytics/sessions/csv", "sessionsCSVHandler"},
    {Method::GET, "/displays", "displaysHandler"},
    {Method::GET, "/dashboard", "dashboardHandler"},
    {Method::GET, "/receipt/printers", "receiptPrintersHandler"},
};

// Registers the whole table over a default-constructed context. That is enough here because the
// tests only inspect routes and match requests; a handler that was actually run would find none of
// the services the real server fills in.
Router registeredRouter() {
    Router router;
    registerRoutes(router, RouteContext{});
    return router;
}

TEST(RouteTableTest, RegistersEveryRowInTheTablesOrder) {
    const auto table = routeTable();
    // Fatal on a mismatch, because the loop below indexes the table by positions of the written
    // list and a shorter table would be read past its end. The router's size is asserted for the
    // same reason.
    ASSERT_EQ(table.size(), kExpected.size());
    const Router router = registeredRouter();
    ASSERT_EQ(router.routes().size(), kExpected.size());
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        // Names the path in a failure, since the index alone would not tell which row differs.
        SCOPED_TRACE(kExpected[i].path);
        EXPECT_EQ(table[i].method, kExpected[i].method);
        EXPECT_EQ(table[i].path, kExpected[i].path);
        EXPECT_EQ(table[i].handlerName, kExpected[i].handlerName);
        EXPECT_EQ(router.routes()[i].method, kExpected[i].method);
        // The router keeps a parsed pattern, so the expected path is parsed the same way and the
        // segments are compared. This covers placeholders too: the pattern for /payments/{ref} has
        // to be split like the registered one.
        EXPECT_EQ(router.routes()[i].pattern.segments(), RoutePattern(kExpected[i].path).segments());
    }
}

// Which row a request reaches, by the registered route's position in the table.
struct Reached {
    // Taken from the table, not from the router.
    std::string handlerName;
    // Placeholder values by name, such as jobId = J1 for /jobs/J1/items; empty when the pattern
    // has no placeholder.
    std::map<std::string, std::string> parameters;
};

// Matches a bare method and path and names the row that answers, or gives nullopt when no route
// takes that combination. The router must be the one filled from the table with nothing registered
// before it, or the position would point at another row.
std::optional<Reached> reach(const Router& router, Method method, const std::string& path) {
    HTTPRequest request;
    request.method = method;
    request.path = path;
    const auto match = router.match(request);
    if (!match) return std::nullopt;
    // The match points into the router's own route array, so subtracting the start of that array
    // gives the index: a pointer to the third route gives 2, which is the row for /sync/file.
    const auto index = static_cast<std::size_t>(match->route - router.routes().data());
    return Reached{routeTable()[index].handlerName, match->parameters};
}

TEST(RouteTableTest, RequestsReachTheirOwnRow) {
    const Router router = registeredRouter();
    struct Case {
        Method method;
        std::string path;
        std::string handlerName;
        std::map<std::string, std::string> parameters;
    };
    // The cases pick rows that are easy to confuse: the same path under GET and POST, and literal
    // paths beside placeholder ones. For example /analytics/code/ABC fills code with ABC, while
    // /analytics/codes has one segment fewer and must come back with no parameters.
    const std::vector<Case> cases = {
        {Method::GET, "/freeprints", "getFreePrintsHandler", {}},
        {Method::POST, "/freeprints", "claimFreePrintsHandler", {}},
        {Method::GET, "/favorites", "getFavoritesHandler", {}},
        {Method::POST, "/favorites", "saveFavoritesHandler", {}},
        {Method::GET, "/jobs/history", "jobHistoryHandler", {}},
        {Method::POST, "/jobs", "jobsHandler", {}},
        {Method::GET, "/jobs/J1/items", "jobItemsHandler", {{"jobId", "J1"}}},
        {Method::GET, "/payments/X", "paymentStatusHandler", {{"ref", "X"}}},
        {Method::POST, "/payments/X/cancel", "paymentCancelHandler", {{"ref", "X"}}},
        {Method::GET, "/analytics/code/ABC", "analyticsCodeHandler", {{"code", "ABC"}}},
        {Method::GET, "/analytics/codes", "analyticsCodesHandler", {}},
        {Method::GET, "/images/browse", "imageBrowseHandler", {}},
        {Method::GET, "/images/I9/preview", "previewHandler", {{"id", "I9"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reached = reach(router, c.method, c.path);
        // Must be fatal, because the next lines dereference the result.
        ASSERT_TRUE(reached);
        EXPECT_EQ(reached->handlerName, c.handlerName);
        EXPECT_EQ(reached->parameters, c.parameters);
    }
    // The path exists, but only for GET; a path match alone is not enough.
    EXPECT_FALSE(reach(router, Method::POST, "/status"));
    // Only POST takes /payments, and the GET row /payments/{ref} needs one more segment.
    EXPECT_FALSE(reach(router, Method::GET, "/payments"));
    // A placeholder covers a single segment, so {ref} does not swallow X/cancel, and the row with
    // that shape is POST only.
    EXPECT_FALSE(reach(router, Method::GET, "/payments/X/cancel"));
}

}  // namespace
}  // namespace mevo::routes
