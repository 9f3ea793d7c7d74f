#pragma once

#include "server/routes/RouteHandler.h"

// Every handler factory of the route table, grouped by concern. Each is defined in the
// concern's own file (e.g. StatusRoute.cpp). This list is fixed: the table names all of them.
namespace mevo::routes {

// Server status.
RouteHandler statusHandler(const RouteContext& context);

// Catalogue sync, search and image delivery.
RouteHandler syncManifestHandler(const RouteContext& context);
RouteHandler syncFileHandler(const RouteContext& context);
RouteHandler searchHandler(const RouteContext& context);
RouteHandler thumbnailHandler(const RouteContext& context);
RouteHandler previewHandler(const RouteContext& context);

// Print jobs and checkout orders.
RouteHandler jobsHandler(const RouteContext& context);
RouteHandler ordersHandler(const RouteContext& context);

// Kiosk sessions, commands and displays.
RouteHandler kioskSessionsHandler(const RouteContext& context);
RouteHandler kioskScreenshotHandler(const RouteContext& context);
RouteHandler kioskCommandsHandler(const RouteContext& context);
RouteHandler displaysHandler(const RouteContext& context);

// Remote printing and receipts.
RouteHandler remotePrintStatusHandler(const RouteContext& context);
RouteHandler remotePrintTriggerHandler(const RouteContext& context);
RouteHandler remotePrintResetHandler(const RouteContext& context);
RouteHandler remotePrintJobHandler(const RouteContext& context);
RouteHandler receiptHandler(const RouteContext& context);
RouteHandler receiptPrintersHandler(const RouteContext& context);

// Sales and job history.
RouteHandler analyticsSalesHandler(const RouteContext& context);
RouteHandler analyticsDailyHandler(const RouteContext& context);
RouteHandler jobHistoryHandler(const RouteContext& context);
RouteHandler jobSearchHandler(const RouteContext& context);
RouteHandler jobItemsHandler(const RouteContext& context);
RouteHandler jobPackagesHandler(const RouteContext& context);

// Kiosk events and session summaries.
RouteHandler eventsHandler(const RouteContext& context);
RouteHandler sessionSummaryHandler(const RouteContext& context);

// Kiosk analytics.
RouteHandler analyticsTapsHandler(const RouteContext& context);
RouteHandler analyticsScreensHandler(const RouteContext& context);
RouteHandler analyticsFeaturesHandler(const RouteContext& context);
RouteHandler analyticsPackageDetailHandler(const RouteContext& context);
RouteHandler analyticsRevenueHandler(const RouteContext& context);
RouteHandler analyticsRevenueDailyHandler(const RouteContext& context);
RouteHandler analyticsFunnelHandler(const RouteContext& context);
RouteHandler analyticsSessionsHandler(const RouteContext& context);
RouteHandler analyticsCodesHandler(const RouteContext& context);
RouteHandler analyticsCodeHandler(const RouteContext& context);
RouteHandler analyticsBehaviorHandler(const RouteContext& context);
RouteHandler analyticsEmailInsightHandler(const RouteContext& context);
RouteHandler sessionsCSVHandler(const RouteContext& context);

// Mail domains, browsing and image management.
RouteHandler domainHitHandler(const RouteContext& context);
RouteHandler imageBrowseHandler(const RouteContext& context);
RouteHandler imageHeroHandler(const RouteContext& context);
RouteHandler videoHeroHandler(const RouteContext& context);
RouteHandler imageRotateHandler(const RouteContext& context);
RouteHandler imageReassignHandler(const RouteContext& context);
RouteHandler renameCodeHandler(const RouteContext& context);
RouteHandler derivedImageHandler(const RouteContext& context);

// Guest contacts, free prints and favourites.
RouteHandler contactsHandler(const RouteContext& context);
RouteHandler getFreePrintsHandler(const RouteContext& context);
RouteHandler claimFreePrintsHandler(const RouteContext& context);
RouteHandler getFavoritesHandler(const RouteContext& context);
RouteHandler saveFavoritesHandler(const RouteContext& context);

// Registration lookup.
RouteHandler registrationListHandler(const RouteContext& context);
RouteHandler registrationVerifyHandler(const RouteContext& context);
RouteHandler registrationAdvanceHandler(const RouteContext& context);
RouteHandler registrationByCodeHandler(const RouteContext& context);

// Kiosk settings, theme publishing and pairing.
RouteHandler kioskSettingsHandler(const RouteContext& context);
RouteHandler themePublishHandler(const RouteContext& context);
RouteHandler themeAssetHandler(const RouteContext& context);
RouteHandler pairHandler(const RouteContext& context);

// Card payments.
RouteHandler paymentStartHandler(const RouteContext& context);
RouteHandler paymentStatusHandler(const RouteContext& context);
RouteHandler paymentCancelHandler(const RouteContext& context);

// The staff dashboard.
RouteHandler dashboardHandler(const RouteContext& context);

}  // namespace mevo::routes
