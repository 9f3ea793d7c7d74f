#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "platform/Clock.h"
#include "platform/http/ClientRequest.h"
#include "services/cloud/EntitlementGrant.h"
#include "services/cloud/EntitlementRules.h"

namespace mevo {

class AppSettings;
class SettingsStore;
namespace http {
class HttpClient;
}  // namespace http

// Grants of online photos for the digital packages kiosks sell, queued in the settings (on
// disk before grant() returns, so a paid grant survives a kill) and sent to the gallery
// service one at a time on a thread of its own. Callers never wait on the network.
class EntitlementService {
public:
    struct Sale {
        std::string account;
        std::string locationId;
    };
    // What the service depends on; tests replace any of it.
    struct Surroundings {
        std::shared_ptr<SettingsStore> store;
        std::function<http::ClientReply(const http::ClientRequest&)> send;
        std::function<std::optional<std::string>()> endpoint;  // none: no usable gallery address
        std::function<std::optional<std::string>(const std::string& account)> tillKey;
        // Stores a non-empty key, deletes for an empty one; false when the store refused.
        std::function<bool(const std::string& key, const std::string& account)> saveTillKey;
        std::function<std::string()> tillKeyPrefix;  // the gallery's fixed key prefix; empty: any
        std::function<std::optional<Sale>()> activeSale;
        std::function<Clock::TimePoint()> now;
        std::optional<std::chrono::milliseconds> foldWindow = std::chrono::seconds(5);
    };
    static Surroundings standard(std::shared_ptr<AppSettings> settings, std::shared_ptr<http::HttpClient> client,
                                 std::shared_ptr<const Clock> clock);

    static constexpr const char* kPendingKey = "entitlement_pending_grants";
    static constexpr const char* kHistoryKey = "entitlement_sent_history";

    explicit EntitlementService(Surroundings surroundings);
    ~EntitlementService();  // stop()
    EntitlementService(const EntitlementService&) = delete;
    EntitlementService& operator=(const EntitlementService&) = delete;

    // Queue a counted grant / package grants (parts of at most 50), then send after the fold
    // window. Nothing is queued without an active sale: it would go to another set's account.
    void grant(const std::string& code, std::int64_t count, const std::optional<std::string>& plu);
    void packageSold(const std::string& code, const std::string& plu, std::int64_t quantity);

    // A pass unless one runs (the delayed send and the timed loop).
    void sendPending();
    // Staff's retry: refused grants too; during a pass it makes one more follow.
    void retryPending();
    // Waits until no pass runs.
    void waitIdle();
    // At shutdown: cancels delayed sends (their grants stay pending) and starts no more
    // sends; a grant in flight, once the HTTP client ends it, stays pending. Never waits.
    void requestStop();
    // requestStop(), then waits for a running pass.
    void stop();

    std::vector<EntitlementGrant> loadPending() const;
    std::vector<SentGrant> loadSentHistory() const;

    // Staff's operations. Only a refused grant can be removed; any other id changes nothing.
    void removePending(const std::string& ledgroId);
    // Stores the trimmed key for the account (nothing without an account; empty removes it).
    // The form is the pane's to check. False, with an error line, when it could not be stored.
    bool setTillKey(const std::string& key, const std::string& account);
    bool isWellFormedTillKey(const std::string& text) const;
    // For display: the key up to its "_" and "…"; empty when not well formed.
    std::string maskedTillKey(const std::string& text) const;
    static std::string refusalExplanation(const std::string& reason);
    // The staff pane's readers, so it never spells where the key is kept. Either may block
    // on the secret store: call them off the UI thread.
    std::optional<std::string> activeAccount() const;  // none without an active sale
    std::string storedTillKey(const std::string& account) const;  // "" when none is stored

private:
    bool stopRequested();
    void flush(bool retryRefused, bool rerunIfBusy);
    void sendPass(bool retryRefused);
    void scheduleDelayedSend();
    void queue(const EntitlementGrant& grant);
    entitlement_rules::SendOutcome post(const EntitlementGrant& grant, const std::optional<std::string>& tillKey);
    void recordSent(const EntitlementGrant& grant, const std::string& message);
    // Stored-list access: callers hold listMutex_.
    std::vector<EntitlementGrant> readPending() const;
    void writePending(const std::vector<EntitlementGrant>& list);
    void changePending(const std::function<void(std::vector<EntitlementGrant>&)>& change);

    const Surroundings surroundings_;
    mutable std::mutex listMutex_;  // every read-change-write of the stored lists

    std::mutex flagMutex_;
    std::condition_variable idle_;
    bool isSending_ = false;
    bool sendAgain_ = false;
    bool stopped_ = false;
    std::optional<Clock::TimePoint> holdUntil_;  // only the pass thread touches it

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};

}  // namespace mevo
