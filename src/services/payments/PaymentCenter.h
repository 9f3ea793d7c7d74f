#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/PaymentSession.h"
#include "platform/Clock.h"

namespace mevo {

// The server's record of card payments: one session per payment reference, in memory and
// in "payment_sessions.json", so a payment survives a restart. A session is settled at most
// once; one nobody settles within ten minutes becomes "timeout"; settled ones go after an
// hour. One mutex: each operation's load, expiry pass, work and save are one hold, so an
// answer, a poll and an expiry arriving together never settle a session twice. Any thread.
class PaymentCenter {
public:
    static constexpr double kPendingLifetimeSeconds = 600;
    static constexpr double kSettledLifetimeSeconds = 3600;
    static constexpr const char* kTimeoutMessage = "No response from ZEMA Vendrel";
    static constexpr const char* kFileName = "payment_sessions.json";

    // Random hex digits for the reference's last part (randomUuid in the program).
    using RandomText = std::function<std::string()>;

    // `storeFolder` empty: nothing is read or written.
    explicit PaymentCenter(std::filesystem::path storeFolder, std::shared_ptr<const Clock> clock = systemClock(),
                           RandomText random = nullptr);

    // The new pending session, saved; none when the file could not be written (logged): a
    // payment is never asked of a provider without its record.
    std::optional<PaymentSession> create(const std::string& kioskId, const std::optional<std::string>& code,
                                         std::int64_t amountCents, std::int64_t taxCents, const std::string& currency);
    // Settles a pending session; false for an unknown reference or a settled session.
    bool resolve(const std::string& ref, const std::string& status, const std::optional<std::string>& txn,
                 const std::optional<std::string>& brand, const std::optional<std::string>& last4,
                 const std::optional<std::string>& message);
    std::optional<PaymentSession> get(const std::string& ref);
    std::vector<PaymentSession> list();  // newest first
    std::vector<std::string> pendingRefs();
    void setPaymentIntent(const std::string& ref, const std::string& paymentIntent);
    // (reference, payment intent) of pending sessions that carry one.
    std::vector<std::pair<std::string, std::string>> pendingPaymentIntents();
    void expireStale();

    std::optional<std::filesystem::path> storeURL() const;

private:
    void loadLocked();
    bool expireLocked();
    std::optional<std::string> saveLocked();
    void saveOrLogLocked();
    double nowSeconds() const;

    const std::filesystem::path storeFolder_;
    const std::shared_ptr<const Clock> clock_;
    const RandomText random_;
    std::mutex mutex_;
    PaymentSessions sessions_;  // guarded by mutex_
    bool loaded_ = false;       // guarded by mutex_
};

}  // namespace mevo
