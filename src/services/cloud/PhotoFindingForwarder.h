#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/KioskEvent.h"
#include "models/SessionSummaryPayload.h"
#include "platform/Clock.h"
#include "services/cloud/ForwardQueue.h"
#include "services/credentials/StoredCredentials.h"

namespace mevo {

class AppSettings;
namespace http {
class HttpClient;
}  // namespace http

// Passes what happens at the kiosks on to the photo-finding service, attributed to the
// active account. Every call returns at once: the request runs on the forwards' own bounded
// queue, is never retried, and only its outcome is logged. Nothing goes out without a usable
// emit secret and an active set with an account, both read at the call (cached secret, the
// stored sets), so a forward belongs to the account of the moment it happened.
class PhotoFindingForwarder {
public:
    struct SessionCounts {
        std::int64_t searches = 0;
        std::int64_t addToCarts = 0;
        std::int64_t checkoutStarts = 0;
    };

    PhotoFindingForwarder(std::shared_ptr<AppSettings> settings, std::shared_ptr<http::HttpClient> client,
                          std::shared_ptr<const Clock> clock = systemClock(),
                          ForwardLimits limits = ForwardLimits());
    ~PhotoFindingForwarder();  // stop()
    PhotoFindingForwarder(const PhotoFindingForwarder&) = delete;
    PhotoFindingForwarder& operator=(const PhotoFindingForwarder&) = delete;

    void forwardImageEvents(std::vector<KioskEvent> events);
    void forwardKioskHero(std::string code, std::string image, std::string kioskId);
    void forwardSession(SessionSummaryPayload summary, SessionCounts counts);

    // Takes no more forwards and drops the waiting ones, without waiting (see ForwardQueue).
    void requestStop();
    void stop();
    std::size_t droppedForwards() const { return queue_.dropped(); }

    // Not empty, not exactly "REPLACE_ME", not an unexpanded "$(" build variable.
    static bool isUsableEmitSecret(const std::string& secret);
    // The events the service knows, mapped; none when no event qualifies.
    static std::optional<nlohmann::json> imageEventList(const std::vector<KioskEvent>& events,
                                                        const std::string& location);
    // Keys in the service's order.
    static nlohmann::ordered_json sessionBody(const SessionSummaryPayload& summary, const SessionCounts& counts,
                                              const std::string& account, const std::string& location);

private:
    struct Target {
        std::string secret;
        std::string account;
        std::string location;
    };
    std::optional<Target> gate() const;
    // The status, or the transport error's text.
    struct Outcome {
        int status = 0;
        std::optional<std::string> error;
    };
    // None when there is no address, or shutdown cut the request short.
    std::optional<Outcome> post(const std::string& path, const Target& target, const std::string& body);

    const std::shared_ptr<AppSettings> settings_;
    const std::shared_ptr<http::HttpClient> client_;
    const std::shared_ptr<const Clock> clock_;
    mutable StoredListReports listReports_;
    ForwardQueue queue_;
};

}  // namespace mevo
