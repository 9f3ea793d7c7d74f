// What kiosks report as guests go: single events or batches of them, and one summary per
// finished session. Everything the analytics routes answer comes from these rows.
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "models/AcknowledgementRecords.h"
#include "models/KioskEvent.h"
#include "models/SessionSummaryPayload.h"
#include "models/WireRecord.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/cloud/PhotoFindingForwarder.h"
#include "services/database/DatabaseService.h"

namespace mevo::routes {
namespace {

constexpr const char* kInvalidEventMessage = "Invalid event format";
// A kiosk's batch is a few events, decoded in microseconds: up to this it is decoded on the
// socket thread (no hand-off to the workers and back), a larger body on the workers.
constexpr std::size_t kQuickEventBodyBytes = 64 * 1024;

// A list is taken whole or not at all: one bad element fails the list, and the body is then
// tried as one event, which fails as well.
std::variant<std::vector<KioskEvent>, KioskEvent> decodeEvents(const std::string& body) {
    try {
        const auto json = wire::parseBody(body);
        if (json.is_array()) return wire::read<std::vector<KioskEvent>>(json);
        return wire::read<KioskEvent>(json);
    } catch (const wire::ReadError&) {
        throw RouteError(400, kInvalidEventMessage);
    }
}

}  // namespace

RouteHandler eventsHandler(const RouteContext& context) {
    const ParkedHandler handler = [database = context.database, forwarder = context.photoFinding](
                                      const HTTPRequest& request, Reply reply) {
        auto& db = requireDatabase(database);
        if (!request.body) throw RouteError(400, kMissingRequestBodyMessage);
        auto decoded = decodeEvents(*request.body);
        auto events = std::holds_alternative<KioskEvent>(decoded)
                          ? std::vector<KioskEvent>{std::move(std::get<KioskEvent>(decoded))}
                          : std::move(std::get<std::vector<KioskEvent>>(decoded));
        // Answered once the batch is committed with whatever other batches arrived meanwhile
        // and flushed to disk; no thread waits for the flush. The forward only
        // queues, so the reply never waits for it.
        const auto count = static_cast<std::int64_t>(events.size());
        db.submitEvents(std::move(events), [reply, forwarder, count](std::optional<std::string> failure,
                                                                     std::vector<KioskEvent> stored) {
            if (failure) {
                reply(HTTPResponse::error(*failure, 500));
                return;
            }
            if (forwarder) forwarder->forwardImageEvents(std::move(stored));
            reply(eventReply(count));
        });
    };
    return QuickParkedHandler{handler, kQuickEventBodyBytes};
}

RouteHandler sessionSummaryHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database, forwarder = context.photoFinding](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        auto summary =
            decodeBody<SessionSummaryPayload>(request, kMissingRequestBodyMessage, "Invalid session summary format");
        db.recordSessionSummary(summary);
        const auto counts = db.sessionEventCounts(summary.sessionId);
        SessionSummaryAck ack{true, summary.sessionId};
        if (forwarder) forwarder->forwardSession(std::move(summary), {counts.searches, counts.addToCarts, counts.checkoutStarts});
        return HTTPResponse::json(ack);
    });
}

}  // namespace mevo::routes
