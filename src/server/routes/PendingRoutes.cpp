#include "server/routes/RouteHandlers.h"

#include "server/http/HTTPResponse.h"

// Routes whose handler is still to come answer the placeholder. The issue that builds a
// handler defines it in its own file and deletes its one line here (a duplicate definition
// fails the link, so a forgotten line shows at once); the last one deletes this file.
namespace mevo::routes {

RouteHandler notImplementedHandler(const RouteContext&) {
    return BlockingHandler([](const HTTPRequest&) { return HTTPResponse::error("Not implemented", 501); });
}

// Remote printing and receipts.
RouteHandler remotePrintStatusHandler(const RouteContext& context) { return notImplementedHandler(context); }
RouteHandler remotePrintTriggerHandler(const RouteContext& context) { return notImplementedHandler(context); }
RouteHandler remotePrintResetHandler(const RouteContext& context) { return notImplementedHandler(context); }
RouteHandler remotePrintJobHandler(const RouteContext& context) { return notImplementedHandler(context); }
RouteHandler receiptHandler(const RouteContext& context) { return notImplementedHandler(context); }
RouteHandler receiptPrintersHandler(const RouteContext& context) { return notImplementedHandler(context); }

}  // namespace mevo::routes
