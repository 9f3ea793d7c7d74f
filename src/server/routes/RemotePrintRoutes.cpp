// The remote-print poller and the pickup service for kiosks and the dashboard. Reset, fetch
// and poll-now block on the pickup service, so these routes park and the service's own
// workers do the waiting. Nothing here logs; the service does.
#include <exception>
#include <functional>
#include <string>

#include "models/RemotePrintReplies.h"
#include "server/routes/RemotePrintStatusReply.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"

namespace mevo::routes {
namespace {

using Service = std::shared_ptr<RemotePrintService>;

// Handlers call this before they look at the service, so a missing or empty id is 400 even where
// there is no pickup service.
std::string requiredOrderId(const HTTPRequest& request) {
    const auto found = request.queryParameters.find("orderid");
    if (found == request.queryParameters.end() || found->second.empty()) {
        throw RouteError(400, "Missing 'orderid' parameter");
    }
    return found->second;
}

// Success or failure is told in the body alone; the HTTP status is the same for both.
HTTPResponse triggerReply(bool success, const char* message) {
    return HTTPResponse::json(RemotePrintTriggerResponse{success, message});
}

// Runs `call` on one of the service's workers; the reply is whatever it answers or throws.
void answerFromWorker(void (RemotePrintService::*post)(std::string, std::function<void()>), const Service& service,
                      std::string name, Reply reply, std::function<HTTPResponse()> call) {
    ((*service).*post)(std::move(name), [reply, call = std::move(call)] {
        // This runs on a worker, outside the handler's own call, so an exception could not travel
        // back through the handler. Catching everything and passing it to the reply keeps the
        // parked request from staying unanswered.
        try {
            reply(call());
        } catch (...) {
            reply.fail(std::current_exception());
        }
    });
}

}  // namespace

RouteHandler remotePrintStatusHandler(const RouteContext& context) {
    return BlockingHandler([context](const HTTPRequest&) {
        // The status is put together on the main loop and handed back by value; turning it into
        // JSON happens afterwards, on the request's own thread. The lambda may capture by
        // reference because this call waits for its result.
        return HTTPResponse::json(
            context.onMainLoop([&] { return remotePrintStatusResponse(*context.appState, *context.settings); }));
    });
}

RouteHandler remotePrintTriggerHandler(const RouteContext& context) {
    return ParkedHandler([settings = context.settings, service = context.remotePrint](const HTTPRequest&, Reply reply) {
        // No service, or remote printing turned off, gives the same reply as a poll that found
        // nothing.
        if (!service || !settings->remotePrintEnabled()) {
            reply(triggerReply(true, "No jobs available"));
            return;
        }
        // The member pointer picks how the work is posted: polls go through postPoll, reset and
        // fetch through postCall. The lambda's copy of the shared pointer keeps the service alive
        // until the call has run.
        answerFromWorker(&RemotePrintService::postPoll, service, "remote print poll", reply, [service] {
            return triggerReply(true, service->pollNow() ? "Job found and processed" : "No jobs available");
        });
    });
}

RouteHandler remotePrintResetHandler(const RouteContext& context) {
    return ParkedHandler([service = context.remotePrint](const HTTPRequest& request, Reply reply) {
        const auto orderId = requiredOrderId(request);
        if (!service) {
            reply(triggerReply(false, "Reset failed"));
            return;
        }
        answerFromWorker(&RemotePrintService::postCall, service, "remote print reset", reply, [service, orderId] {
            // The one result sets both the flag and the text, so the two cannot disagree.
            const bool reset = service->resetJob(orderId);
            return triggerReply(reset, reset ? "Job reset" : "Reset failed");
        });
    });
}

RouteHandler remotePrintJobHandler(const RouteContext& context) {
    return ParkedHandler([service = context.remotePrint](const HTTPRequest& request, Reply reply) {
        const auto orderId = requiredOrderId(request);
        // Shared by both ways of having no document: no service at all, and a fetch that returns
        // none. It captures nothing, so it can be copied into the worker's task.
        const auto notFound = [] { return HTTPResponse::error("Job not found or location code not configured", 404); };
        if (!service) {
            reply(notFound());
            return;
        }
        answerFromWorker(&RemotePrintService::postCall, service, "remote print job", reply, [service, orderId, notFound] {
            // Not const, so that the document can be moved into the reply instead of copied.
            auto document = service->fetchJob(orderId);
            return document ? rawReply(std::move(*document), "application/xml") : notFound();
        });
    });
}

}  // namespace mevo::routes
