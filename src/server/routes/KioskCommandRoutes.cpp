#include "models/KioskSessionAck.h"
#include "server/KioskCommandCenter.h"
#include "server/routes/KioskCommandWait.h"
#include "server/routes/KioskIdParameter.h"
#include "server/routes/RouteHandlers.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

// The command long poll. It parks: no thread is held while it waits, however many kiosks do.
namespace mevo::routes {

RouteHandler kioskCommandsHandler(const RouteContext& context) {
    return ParkedHandler([state = context.appState, loop = context.mainLoop, settings = context.settings,
                          commands = context.commandCenter](const HTTPRequest& request, Reply reply) {
        const auto found = kioskIdParameter(request);
        if (!found) {
            reply(HTTPResponse::error("Missing kioskId", 400));
            return;
        }
        const std::string kioskId = *found;
        settings->markKioskSeen(kioskId);
        loop->post([state, kioskId, remoteIP = request.remoteIP] {
            state->addConnectingSession(kioskId);
            state->noteLocalKiosk(kioskId, remoteIP);
        });

        const auto wait = request.queryParameters.find("wait");
        const auto seconds = kioskCommandWaitSeconds(
            wait == request.queryParameters.end() ? std::nullopt : std::optional<std::string>(wait->second));
        const auto token = commands->wait(kioskId, request.remoteIP.value_or(""), seconds, [reply](std::optional<KioskCommand> command) {
            KioskSessionAck ack;
            ack.command = std::move(command);
            reply(HTTPResponse::json(ack));
        });
        // A client that has gone takes its poll with it, so the next send is queued for the
        // kiosk's next ask instead of being written to a dead socket.
        if (token) {
            reply.onCancel([weak = std::weak_ptr<KioskCommandCenter>(commands), kioskId, token = *token] {
                if (const auto center = weak.lock()) center->withdraw(kioskId, token);
            });
        }
    });
}

}  // namespace mevo::routes
