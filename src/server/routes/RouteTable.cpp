// The kiosk API route table.
//
// Each row names its handler's factory, declared in RouteHandlers.h and defined as
// `RouteHandler xHandler(const RouteContext&)` in a file of its concern in src/server/routes/
// (e.g. CatalogRoutes.cpp), returning a BlockingHandler or a ParkedHandler that captures
// copies of the context members it needs; a service or centre the context lacks is a
// member of ServiceSet, constructed in AppController::createServices().
// This table itself does not change: its order and rows are the API.
#include "server/routes/RouteTable.h"

#include <array>

#include "server/routes/ErrorReplies.h"
#include "server/routes/RouteHandlers.h"

namespace mevo::routes {
namespace {

// Aliases private to this file, so that a table row can name its method without the full
// qualification.
constexpr auto GET = HTTPRequest::Method::GET;
constexpr auto POST = HTTPRequest::Method::POST;

// Because rows are tried from the top, a placeholder pattern must not stand above a fixed path it
// would also match. /jobs/{jobId}/items can precede /jobs/packages, since the latter does not end
// in /items. The array size has to follow the rows: a 65th row does not compile, while a removed
// one leaves a zeroed row at the end whose null factory registerRoutes would call. The quoted
// handler name is plain text that the compiler does not compare with the factory beside it, so
// change both together.
const std::array<RouteRow, 64> kRoutes{{
    {GET, "/status", "statusHandler", statusHandler},
    {GET, "/sync/manifest", "syncManifestHandler", syncManifestHandler},
    {GET, "/sync/file", "syncFileHandler", syncFileHandler},
    {GET, "/search", "searchHandler", searchHandler},
    {GET, "/images/{id}/thumbnail", "thumbnailHandler", thumbnailHandler},
    {GET, "/images/{id}/preview", "previewHandler", previewHandler},
    {POST, "/jobs", "jobsHandler", jobsHandler},
    {POST, "/orders", "ordersHandler", ordersHandler},
    {POST, "/kiosksessions", "kioskSessionsHandler", kioskSessionsHandler},
    {POST, "/kiosksessions/screenshot", "kioskScreenshotHandler", kioskScreenshotHandler},
    {GET, "/remoteprints/status", "remotePrintStatusHandler", remotePrintStatusHandler},
    {POST, "/remoteprints/trigger", "remotePrintTriggerHandler", remotePrintTriggerHandler},
    {POST, "/remoteprints/reset", "remotePrintResetHandler", remotePrintResetHandler},
    {GET, "/remoteprints/job", "remotePrintJobHandler", remotePrintJobHandler},
    {POST, "/receipt", "receiptHandler", receiptHandler},
    {GET, "/analytics/sales", "analyticsSalesHandler", analyticsSalesHandler},
    {GET, "/analytics/daily", "analyticsDailyHandler", analyticsDailyHandler},
    {GET, "/jobs/history", "jobHistoryHandler", jobHistoryHandler},
    {GET, "/jobs/search", "jobSearchHandler", jobSearchHandler},
    {GET, "/jobs/{jobId}/items", "jobItemsHandler", jobItemsHandler},
    {GET, "/jobs/packages", "jobPackagesHandler", jobPackagesHandler},
    {POST, "/events", "eventsHandler", eventsHandler},
    {POST, "/sessions/summary", "sessionSummaryHandler", sessionSummaryHandler},
    {GET, "/analytics/taps", "analyticsTapsHandler", analyticsTapsHandler},
    {GET, "/analytics/screens", "analyticsScreensHandler", analyticsScreensHandler},
    {GET, "/analytics/features", "analyticsFeaturesHandler", analyticsFeaturesHandler},
    {GET, "/analytics/packages/detail", "analyticsPackageDetailHandler", analyticsPackageDetailHandler},
    {POST, "/domain-hit", "domainHitHandler", domainHitHandler},
    {GET, "/kioskcommands", "kioskCommandsHandler", kioskCommandsHandler},
    {GET, "/images/browse", "imageBrowseHandler", imageBrowseHandler},
    {POST, "/images/hero", "imageHeroHandler", imageHeroHandler},
    {POST, "/videohero", "videoHeroHandler", videoHeroHandler},
    {POST, "/images/rotate", "imageRotateHandler", imageRotateHandler},
    {POST, "/images/reassign", "imageReassignHandler", imageReassignHandler},
    {POST, "/images/renamecode", "renameCodeHandler", renameCodeHandler},
    {POST, "/images/derived", "derivedImageHandler", derivedImageHandler},
    {POST, "/contacts", "contactsHandler", contactsHandler},
    {GET, "/freeprints", "getFreePrintsHandler", getFreePrintsHandler},
    {POST, "/freeprints", "claimFreePrintsHandler", claimFreePrintsHandler},
    {GET, "/favorites", "getFavoritesHandler", getFavoritesHandler},
    {POST, "/favorites", "saveFavoritesHandler", saveFavoritesHandler},
    {GET, "/registration/list", "registrationListHandler", registrationListHandler},
    {POST, "/registration/verify", "registrationVerifyHandler", registrationVerifyHandler},
    {POST, "/registration/advance", "registrationAdvanceHandler", registrationAdvanceHandler},
    {GET, "/registration/bycode/{code}", "registrationByCodeHandler", registrationByCodeHandler},
    {GET, "/kiosksettings", "kioskSettingsHandler", kioskSettingsHandler},
    {POST, "/themes/publish", "themePublishHandler", themePublishHandler},
    {POST, "/themes/asset", "themeAssetHandler", themeAssetHandler},
    {POST, "/pair", "pairHandler", pairHandler},
    {POST, "/payments", "paymentStartHandler", paymentStartHandler},
    {GET, "/payments/{ref}", "paymentStatusHandler", paymentStatusHandler},
    {POST, "/payments/{ref}/cancel", "paymentCancelHandler", paymentCancelHandler},
    {GET, "/analytics/revenue", "analyticsRevenueHandler", analyticsRevenueHandler},
    {GET, "/analytics/revenue/daily", "analyticsRevenueDailyHandler", analyticsRevenueDailyHandler},
    {GET, "/analytics/funnel", "analyticsFunnelHandler", analyticsFunnelHandler},
    {GET, "/analytics/sessions", "analyticsSessionsHandler", analyticsSessionsHandler},
    {GET, "/analytics/codes", "analyticsCodesHandler", analyticsCodesHandler},
    {GET, "/analytics/code/{code}", "analyticsCodeHandler", analyticsCodeHandler},
    {GET, "/analytics/behavior", "analyticsBehaviorHandler", analyticsBehaviorHandler},
    {GET, "/analytics/email-insight", "analyticsEmailInsightHandler", analyticsEmailInsightHandler},
    {GET, "/analytics/sessions/csv", "sessionsCSVHandler", sessionsCSVHandler},
    {GET, "/displays", "displaysHandler", displaysHandler},
    {GET, "/dashboard", "dashboardHandler", dashboardHandler},
    {GET, "/receipt/printers", "receiptPrintersHandler", receiptPrintersHandler},
}};

}  // namespace

// The span views kRoutes itself, which lives as long as the program, so a caller may keep it
// without copying the rows.
std::span<const RouteRow> routeTable() { return kRoutes; }

// Finds which form the variant holds and passes the callable to the Router method for that form.
// The handler is taken by value so that it can be moved on to the router.
void addRoute(Router& router, HTTPRequest::Method method, std::string_view path, RouteHandler handler) {
    // A throw from either form reaches Reply::fail, so the router's error map answers it.
    if (auto* blocking = std::get_if<BlockingHandler>(&handler)) {
        router.add(method, path, std::move(*blocking));
        // The return is needed because moving the callable out does not change which form the
        // variant holds: falling through would reach std::get<ParkedHandler> below, which throws
        // std::bad_variant_access.
        return;
    }
    if (auto* quick = std::get_if<QuickHandler>(&handler)) {
        // Kept apart from the blocking form, although both return their reply, because this one
        // runs on the socket thread and must not wait there.
        router.addQuick(method, path, std::move(*quick));
        return;
    }
    if (auto* quickParked = std::get_if<QuickParkedHandler>(&handler)) {
        router.addQuickParked(method, path, std::move(*quickParked));
        return;
    }
    if (auto* shortcut = std::get_if<ShortcutHandler>(&handler)) {
        router.addShortcut(method, path, std::move(*shortcut));
        return;
    }
    // Of the five forms only the parked one is left, so std::get finds it. A sixth form added to
    // RouteHandler would still compile here but throw at registration until it gets a branch of
    // its own above.
    router.addParked(method, path, std::move(std::get<ParkedHandler>(handler)));
}

// Each factory runs once, here, on the calling thread. Handlers keep copies of the context members
// they need, as the sales routes do with the database pointer, so replacing a member of the
// context later does not reach routes already added.
void registerRoutes(Router& router, const RouteContext& context) {
    // One map serves the whole router, so a handler can let a RouteError escape, such as the 503
    // from requireDatabase, without building the error reply itself.
    router.setErrorMap(errorReply);
    // For the first row this calls statusHandler(context) and adds the result under GET /status.
    // If a factory throws, the loop ends with the earlier rows already added.
    for (const auto& row : kRoutes) addRoute(router, row.method, row.path, row.factory(context));
}

}  // namespace mevo::routes
