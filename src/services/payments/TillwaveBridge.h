#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/PaymentRecords.h"
#include "models/PaymentSession.h"
#include "platform/TaskThreads.h"
#include "services/payments/TillwaveReply.h"

namespace mevo {

class AppSettings;
class PaymentCenter;
class SecretStore;
namespace http {
class CancelToken;
class HttpClient;
}  // namespace http

struct TillwaveOptions {
    // A charge waits up to 95 s for the reader and then checks for minutes: each waiting
    // charge has a thread of its own, never a shared executor's or a request worker's.
    // Past the cap a charge is refused (logged) and its session left to the expiry.
    std::size_t maxWaitingCharges = 64;
    std::chrono::milliseconds checkPause = std::chrono::seconds(15);
    int maxChecks = 20;  // the last check goes out well before the 600 s expiry
    std::chrono::milliseconds chargeTimeout = std::chrono::seconds(95);
    std::chrono::milliseconds checkTimeout = std::chrono::seconds(15);
};

// Card payments through the point-of-sale service: a GET per charge, follow-up checks when
// the answer is lost or unclear, and the probe of pending charges after a restart. The
// service's token rides in the query, so no log line ever holds the address.
class TillwaveBridge {
public:
    using QueryItems = std::vector<std::pair<std::string, std::string>>;

    TillwaveBridge(std::shared_ptr<PaymentCenter> payments, std::shared_ptr<SecretStore> secrets,
                   std::shared_ptr<AppSettings> settings, std::shared_ptr<http::HttpClient> client,
                   TillwaveOptions options = TillwaveOptions());
    ~TillwaveBridge();  // shutdown()
    TillwaveBridge(const TillwaveBridge&) = delete;
    TillwaveBridge& operator=(const TillwaveBridge&) = delete;

    bool isConfigured() const;
    // The cart lines for sales reporting; none without items.
    std::optional<std::string> cartJSON(const std::vector<PaymentItem>& items, const std::optional<std::string>& code) const;

    // Starts the charge flow on a thread of its own and returns at once.
    void startCharge(const PaymentSession& session, std::vector<PaymentItem> items, bool simulated);
    // Starts the follow-up checks of every pending charge that carries a payment intent.
    void recoverPendingCharges();

    // The flow itself, on the calling thread.
    void runCharge(const PaymentSession& session, const std::vector<PaymentItem>& items, bool simulated);
    void recoverViaCheck(const std::string& ref);

    // Ends waiting requests and pauses at once and waits for the flows; sessions keep their
    // state (a pending one stays pending in the file).
    void shutdown();

private:
    std::optional<TillwaveOutcome> request(const QueryItems& parameters, std::chrono::milliseconds timeout);
    std::optional<TillwaveOutcome> charge(const PaymentSession& session, const std::vector<PaymentItem>& items, bool simulated);
    std::optional<TillwaveOutcome> check(const std::string& paymentIntent);
    bool settle(const std::string& ref, const TillwaveOutcome& outcome, const std::string& line);
    // False when shutting down.
    bool pause();
    bool stopping() const;

    const std::shared_ptr<PaymentCenter> payments_;
    const std::shared_ptr<SecretStore> secrets_;
    const std::shared_ptr<AppSettings> settings_;
    const std::shared_ptr<http::HttpClient> client_;
    const TillwaveOptions options_;
    const std::shared_ptr<http::CancelToken> cancel_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;  // guarded by mutex_
    TaskThreads flows_;      // last: joined before the rest goes
};

}  // namespace mevo
