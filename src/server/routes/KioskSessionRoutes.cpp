/*
 * Takes in what a kiosk reports about itself and answers with a KioskSessionAck, which carries
 * what the server has to tell that kiosk. A session report is posted to the main loop and the
 * reply does not wait for it. A screenshot is stored on that loop while the request waits, because
 * its reply needs a value read there.
 */
#include "models/KioskSessionAck.h"
#include "models/KioskSessionReport.h"
#include "server/KioskCommandCenter.h"
#include "server/routes/KioskIdParameter.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/ImageBytes.h"
#include "state/SettingsVersion.h"

// A kiosk's session report and its screenshots.
namespace mevo::routes {

RouteHandler kioskSessionsHandler(const RouteContext& context) {
    return BlockingHandler([state = context.appState, loop = context.mainLoop, settings = context.settings,
                            commands = context.commandCenter](const HTTPRequest& request) {
        // No body at all is 400; an empty or unreadable one throws the reader's error (500),
        // before anything is stored.
        auto report = decodeBodyOrThrow<KioskSessionReport>(request);
        // The task holds its own copy of the report, since the handler goes on using it and may
        // return first. The ack below must therefore not depend on the updated session.
        loop->post([state, report, remoteIP = request.remoteIP] {
            state->updateKioskSession(report);
            state->noteLocalKiosk(report.kioskId, remoteIP);
        });
        settings->markKioskSeen(report.kioskId);
        KioskSessionAck ack;
        ack.command = commands->takePending(report.kioskId);
        ack.settingsVersion = settingsVersion(settings->fleetSettings());
        return HTTPResponse::json(ack);
    });
}

RouteHandler kioskScreenshotHandler(const RouteContext& context) {
    return BlockingHandler([context](const HTTPRequest& request) {
        const auto kioskId = kioskIdParameter(request);
        if (!kioskId) return HTTPResponse::error("Missing 'kioskId' parameter", 400);
        if (!request.body || request.body->empty()) return HTTPResponse::error("Missing image body", 400);
        // Stored as sent, whatever the format: the monitor shows what the kiosk shows.
        auto bytes = makeImageBytes(std::vector<std::uint8_t>(request.body->begin(), request.body->end()));
        // The handler waits here for the lambda's result, which is what lets the lambda hold
        // references to locals.
        const auto interval = context.onMainLoop([&state = *context.appState, &id = *kioskId, &bytes] {
            state.setScreenshot(id, std::move(bytes));
            return state.mirrorIntervalMs(id);
        });
        KioskSessionAck ack;
        ack.mirrorIntervalMs = interval;
        return HTTPResponse::json(ack);
    });
}

}  // namespace mevo::routes
