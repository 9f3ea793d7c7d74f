/*
 * Copies the remote-print setting and the app state's fields into one reply record. The poll time
 * and the last job are filled in only when the state has one.
 */
#include "server/routes/RemotePrintStatusReply.h"

#include "platform/DateFormat.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

namespace mevo {
RemotePrintStatusResponse remotePrintStatusResponse(const AppState& appState, const AppSettings& settings) {
    RemotePrintStatusResponse reply;
    reply.enabled = settings.remotePrintEnabled();
    reply.status = std::string(appState.remotePrintStatus().rawValue());
    reply.jobsProcessed = appState.remotePrintJobsProcessed();
    if (const auto lastPoll = appState.remotePrintLastPoll()) reply.lastPollTime = iso8601Formatter().format(*lastPoll);
    reply.lastError = appState.remotePrintLastError();
    if (const auto& job = appState.remotePrintLastJob()) {
        // The initialiser is positional, so these values must stay in the order in which LastJob
        // declares its fields.
        reply.lastJob = RemotePrintStatusResponse::LastJob{job->orderId,  job->routeLabels(), job->account,
                                                           job->location, job->itemCount,     std::string(job->outcome.word())};
    }
    return reply;
}

}  // namespace mevo
