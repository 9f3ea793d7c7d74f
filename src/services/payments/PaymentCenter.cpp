/*
 * Keeps payment sessions in a map that is written whole to a JSON file after changes. A session
 * starts in create, is settled by resolve or by its age in expireLocked, and is erased by a later
 * expiry pass. The file is read on first use rather than at construction, which is why operations
 * call loadLocked before touching the map. Methods ending in Locked rely on the caller holding the
 * mutex. A failed save undoes a new session, but any other change stays in memory and the failure
 * is logged.
 */
#include "services/payments/PaymentCenter.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "models/WireRecord.h"
#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/FileMove.h"
#include "platform/Log.h"

namespace mevo {

namespace {

// Keeps ASCII letters and digits only, so the kiosk part adds no "-" of its own to the reference:
// "Kiosk-3" becomes "Kiosk3". An id with none of these gives an empty part.
std::string kioskPartOf(const std::string& kioskId) {
    std::string out;
    for (const char c : kioskId) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    }
    return out;
}

}  // namespace

PaymentCenter::PaymentCenter(std::filesystem::path storeFolder, std::shared_ptr<const Clock> clock, RandomText random)
    : storeFolder_(std::move(storeFolder)),
      clock_(std::move(clock)),
      random_(random ? std::move(random) : RandomText([] { return randomUuid().substr(0, 4); })) {}

// The fraction is kept, so sessions created within the same second can still be ordered by age.
double PaymentCenter::nowSeconds() const {
    return std::chrono::duration<double>(clock_->now().time_since_epoch()).count();
}

// The folder is created on each call, so one removed while the program runs is made again. A
// failure to create it is not reported here; the path is returned all the same.
std::optional<std::filesystem::path> PaymentCenter::storeURL() const {
    if (storeFolder_.empty()) return std::nullopt;
    std::error_code ignored;
    std::filesystem::create_directories(storeFolder_, ignored);
    return storeFolder_ / kFileName;
}

void PaymentCenter::loadLocked() {
    if (loaded_) return;
    loaded_ = true;  // before reading: a failed read is not tried again
    const auto file = storeURL();
    if (!file) return;
    std::error_code error;
    if (!std::filesystem::exists(*file, error)) return;
    const auto bytes = readFile(*file);
    try {
        // Unreadable bytes join the path of unparsable ones. In both cases the assignment below
        // never happens, so the map stays empty.
        if (!bytes) throw wire::ReadError(wire::ReadError::Kind::missing, "");
        sessions_ = readPaymentSessions(*bytes);
    } catch (const wire::ReadError&) {
        // It may hold payments already charged: kept for staff, never overwritten.
        logError("PAYMENT sessions file " + file->string() + " is unreadable; kept as " + setAsideUnreadable(*file).describe() +
                 ", starting empty");
    }
}

// Returns whether anything changed, so callers know if a save is due. Both ages count from
// creation, not from settling: a session settled after 500 seconds goes once it is 3,600 seconds
// old. One pass either times a session out or erases it, never both, so one found pending after
// two hours becomes "timeout" now and can only be erased by a later pass.
bool PaymentCenter::expireLocked() {
    const double now = nowSeconds();
    bool changed = false;
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        auto& session = it->second;
        const double age = now - session.createdAt;
        if (session.isPending() && age > kPendingLifetimeSeconds) {
            session.status = "timeout";
            session.message = kTimeoutMessage;
            changed = true;
        } else if (!session.isPending() && age > kSettledLifetimeSeconds) {
            // erase already returns the next entry; the continue keeps the loop from stepping over
            // it.
            it = sessions_.erase(it);
            changed = true;
            continue;
        }
        ++it;
    }
    return changed;
}

// Returns the failure text, or none on success. With no store folder there is nothing to write,
// which also counts as success, so create still works in memory alone.
std::optional<std::string> PaymentCenter::saveLocked() {
    const auto file = storeURL();
    if (!file) return std::nullopt;
    std::string bytes;
    try {
        bytes = writePaymentSessions(sessions_);
    } catch (const wire::EncodeError& error) {
        return std::string(error.what());
    }
    // Mode 0600 lets only the owning account read or write the payment records.
    return writeFileAtomically(*file, bytes, 0600);
}

// Memory stays as it is: the next save that works writes every session.
void PaymentCenter::saveOrLogLocked() {
    if (const auto failure = saveLocked()) logError("PAYMENT sessions file could not be saved", *failure);
}

std::optional<PaymentSession> PaymentCenter::create(const std::string& kioskId, const std::optional<std::string>& code,
                                                    std::int64_t amountCents, std::int64_t taxCents,
                                                    const std::string& currency) {
    std::lock_guard lock(mutex_);
    loadLocked();
    // The result can be ignored because the save below writes the whole map, expired sessions
    // included.
    expireLocked();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now().time_since_epoch()).count();
    PaymentSession session;
    // Kiosk "Kiosk-3" at 1700000000000 ms with the random text "a1b2" gives
    // "PAY-Kiosk3-1700000000000-a1b2". The random part separates payments one kiosk starts in the
    // same millisecond.
    session.ref = "PAY-" + kioskPartOf(kioskId) + "-" + std::to_string(millis) + "-" + random_();
    session.kioskId = kioskId;
    session.code = code;
    session.amountCents = amountCents;
    session.taxCents = taxCents;
    session.currency = currency;
    session.createdAt = nowSeconds();
    const auto [entry, added] = sessions_.insert_or_assign(session.ref, session);
    (void)added;
    if (const auto failure = saveLocked()) {
        // The caller is told there is no payment, so the session must not linger as pending in
        // later answers.
        sessions_.erase(entry);
        logError("PAYMENT sessions file could not be saved", *failure);
        return std::nullopt;
    }
    return session;
}

bool PaymentCenter::resolve(const std::string& ref, const std::string& status, const std::optional<std::string>& txn,
                            const std::optional<std::string>& brand, const std::optional<std::string>& last4,
                            const std::optional<std::string>& message) {
    std::lock_guard lock(mutex_);
    loadLocked();
    const auto it = sessions_.find(ref);
    // The first answer wins. No expiry pass runs here, so an answer later than ten minutes still
    // settles the session if no other call has timed it out yet.
    if (it == sessions_.end() || !it->second.isPending()) return false;
    auto& session = it->second;
    session.status = status;
    session.txn = txn;
    session.brand = brand;
    session.last4 = last4;
    session.message = message;
    saveOrLogLocked();
    return true;
}

std::optional<PaymentSession> PaymentCenter::get(const std::string& ref) {
    std::lock_guard lock(mutex_);
    loadLocked();
    if (expireLocked()) saveOrLogLocked();
    const auto it = sessions_.find(ref);
    if (it == sessions_.end()) return std::nullopt;
    return it->second;
}

std::vector<PaymentSession> PaymentCenter::list() {
    std::lock_guard lock(mutex_);
    loadLocked();
    if (expireLocked()) saveOrLogLocked();
    std::vector<PaymentSession> out;
    out.reserve(sessions_.size());
    for (const auto& [ref, session] : sessions_) out.push_back(session);
    // Sessions with equal creation times keep the order they have in the map.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
    return out;
}

// Runs no expiry pass, so a session past its lifetime is still listed until another call times it
// out.
std::vector<std::string> PaymentCenter::pendingRefs() {
    std::lock_guard lock(mutex_);
    loadLocked();
    std::vector<std::string> out;
    for (const auto& [ref, session] : sessions_) {
        if (session.isPending()) out.push_back(ref);
    }
    return out;
}

void PaymentCenter::setPaymentIntent(const std::string& ref, const std::string& paymentIntent) {
    std::lock_guard lock(mutex_);
    loadLocked();
    const auto it = sessions_.find(ref);
    // An unknown reference is ignored, but a settled session still takes the intent.
    if (it == sessions_.end()) return;
    it->second.pi = paymentIntent;
    saveOrLogLocked();
}

std::vector<std::pair<std::string, std::string>> PaymentCenter::pendingPaymentIntents() {
    std::lock_guard lock(mutex_);
    loadLocked();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [ref, session] : sessions_) {
        if (session.isPending() && session.pi && !session.pi->empty()) out.emplace_back(ref, *session.pi);
    }
    return out;
}

void PaymentCenter::expireStale() {
    std::lock_guard lock(mutex_);
    // Does not load the file first. Before the first load the map is empty, so the pass reports no
    // change and the stored sessions are not overwritten with nothing.
    if (expireLocked()) saveOrLogLocked();
}

}  // namespace mevo
