/*
 * Keeps grants in a stored pending list and posts them one by one from a worker thread, moving the
 * recorded ones to a history. grant() and packageSold() stamp each grant with the active sale,
 * store it through changePending() and start a timer. The timer, sendPending() and retryPending()
 * all meet in flush(), which posts the pass to the one io_ thread. sendPass() picks a due grant,
 * marks it started, sends it with no lock held, and lets the kind of reply decide what becomes of
 * it. listMutex_ covers the stored lists and flagMutex_ the sending and stop flags.
 */
#include "services/cloud/EntitlementService.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Unicode.h"
#include "platform/http/ClientError.h"
#include "platform/http/HttpClient.h"
#include "services/cloud/CloudEndpoint.h"
#include "services/credentials/StoredCredentials.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "state/UnreadableValue.h"

namespace mevo {
namespace rules = entitlement_rules;
using Kind = rules::SendOutcome::Kind;

namespace {

constexpr std::size_t kHistoryLength = 200;
constexpr std::int64_t kMostPerPackageGrant = 50;

// Log text in UTC, whatever the machine's zone. gmtime_r fills the caller's tm, so threads share
// no static buffer. With a four-digit year the text is 25 characters plus the terminator, which
// fits the 32.
std::string utcText(Clock::TimePoint time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

// One skipped entry is enough. writePending() uses it both to choose its path and as the test it
// hands to writeKeepingUnreadable().
bool holdsUnreadableGrants(const nlohmann::json& stored) { return decodeStoredGrants(stored).skipped > 0; }

}  // namespace

// Binds the surroundings to the real settings, client and clock. The lambdas hold shared pointers,
// so these objects live as long as the service. foldWindow is not set here, so its default of five
// seconds applies.
EntitlementService::Surroundings EntitlementService::standard(std::shared_ptr<AppSettings> settings,
                                                              std::shared_ptr<http::HttpClient> client,
                                                              std::shared_ptr<const Clock> clock) {
    Surroundings made;
    // An aliasing pointer: it points at the store but shares ownership of the settings, so the
    // store cannot outlive the object it came from.
    made.store = std::shared_ptr<SettingsStore>(settings, &settings->store());
    made.send = [client](const http::ClientRequest& request) { return client->send(request); };
    // The address is read again at each call, so a changed setting takes effect with the next
    // send.
    made.endpoint = [settings] {
        return cloudEndpoint(settings->galleryUploadBaseURL(), "/entitlements/newentitlement/");
    };
    made.tillKey = [settings](const std::string& account) -> std::optional<std::string> {
        if (account.empty()) return std::nullopt;
        // The account is lower-cased before the lookup, so its spelling in a grant may differ in
        // case and still find the same key.
        return settings->secrets().keychainLoad(kTillEntitlementsKeyAccountPrefix + unicode::toLower(account));
    };
    made.saveTillKey = [settings](const std::string& key, const std::string& account) {
        return settings->setTillEntitlementKey(key, account);
    };
    made.tillKeyPrefix = [settings] { return settings->tillKeyPrefix(); };
    // The reports object is created once and shared by all calls and copies of this function.
    made.activeSale = [settings, clock, reports = std::make_shared<StoredListReports>()]() -> std::optional<Sale> {
        const auto set = storedActiveSet(clock->now(), settings->store(), *reports);
        if (!set) return std::nullopt;
        Sale sale{set->activeAccount(), set->activeLocation()};
        // Both parts are required: the account picks the till key, and the location goes into the
        // ledgroId. Half a sale counts as none.
        if (sale.account.empty() || sale.locationId.empty()) return std::nullopt;
        return sale;
    };
    made.now = [clock] { return clock->now(); };
    return made;
}

// The work guard keeps run() from returning while there is nothing to do. The thread starts in the
// initializer list, so io_ and work_ must stay declared before thread_ in the class.
EntitlementService::EntitlementService(Surroundings surroundings)
    : surroundings_(std::move(surroundings)), work_(asio::make_work_guard(io_)), thread_([this] { io_.run(); }) {}

EntitlementService::~EntitlementService() { stop(); }

void EntitlementService::requestStop() {
    {
        const std::lock_guard lock(flagMutex_);
        // Set before io_ is stopped, so a pass already running sees it at its next check and takes
        // up no further grant.
        stopped_ = true;
    }
    work_.reset();
    io_.stop();  // a waiting delayed send never runs; its grants stay stored
}

void EntitlementService::stop() {
    requestStop();
    // A thread cannot join itself, so the join is skipped when the call comes from the worker.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    const std::lock_guard lock(flagMutex_);
    // A pass that was posted but never ran leaves isSending_ true, since io_ dropped its handler.
    // It is cleared here so that waitIdle() callers are released.
    isSending_ = false;
    idle_.notify_all();
}

bool EntitlementService::stopRequested() {
    const std::lock_guard lock(flagMutex_);
    return stopped_;
}

// ---- the stored lists --------------------------------------------------------------

std::vector<EntitlementGrant> EntitlementService::readPending() const {
    // Takes no lock itself. Unreadable entries are logged and left out of the result, but they
    // stay in the stored value until the next write.
    auto decoded = decodeStoredGrants(surroundings_.store->get(kPendingKey));
    for (std::size_t i = 0; i < decoded.skipped; ++i) logError("ENTITLEMENT stored grant unreadable — skipped");
    return std::move(decoded.grants);
}

// The raw value is kept aside before a list with unreadable entries is replaced, so a paid
// grant that could not be read is never lost.
void EntitlementService::writePending(const std::vector<EntitlementGrant>& list) {
    auto& store = *surroundings_.store;
    const auto current = store.get(kPendingKey);
    const bool flawed = current && holdsUnreadableGrants(*current);
    std::optional<std::string> failure;
    // The plain removal is only for a value that can be read in full. An empty list over a flawed
    // value takes the other branch with null, so the raw text is kept aside before the key goes.
    if (list.empty() && !flawed) {
        failure = store.remove(kPendingKey);
    } else {
        nlohmann::json value = nullptr;  // null removes the key
        if (!list.empty()) {
            nlohmann::json array = nlohmann::json::array();
            for (const auto& grant : list) array.push_back(toJson(grant));
            value = storedListText(array);
        }
        failure = writeKeepingUnreadable(store, kPendingKey, std::move(value), holdsUnreadableGrants, surroundings_.now());
    }
    if (failure) logError("ENTITLEMENT could not store the pending grants", *failure);
}

// One read-change-write under listMutex_. The mutex is not recursive, so neither the caller nor
// the callback may already hold it or call loadPending(). Whatever the callback leaves in the list
// is stored, changed or not.
void EntitlementService::changePending(const std::function<void(std::vector<EntitlementGrant>&)>& change) {
    const std::lock_guard lock(listMutex_);
    auto list = readPending();
    change(list);
    writePending(list);
}

std::vector<EntitlementGrant> EntitlementService::loadPending() const {
    const std::lock_guard lock(listMutex_);
    return readPending();
}

std::vector<SentGrant> EntitlementService::loadSentHistory() const {
    const std::lock_guard lock(listMutex_);
    const auto stored = surroundings_.store->get(kHistoryKey);
    if (!stored || !stored->is_string()) return {};
    try {
        const auto list = nlohmann::json::parse(stored->get<std::string>());
        if (!list.is_array()) return {};
        std::vector<SentGrant> history;
        for (const auto& entry : list) {
            auto sent = sentGrantFromJson(entry);
            // Stricter than the pending list: one entry that cannot be decoded makes the whole
            // history come back empty.
            if (!sent) return {};
            history.push_back(std::move(*sent));
        }
        return history;
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

// ---- queueing ------------------------------------------------------------------------

void EntitlementService::queue(const EntitlementGrant& grant) {
    // The grant is in the store before anything is scheduled. The log line below describes the new
    // grant alone, not the total of one it was folded into.
    changePending([&](std::vector<EntitlementGrant>& list) { list = rules::mergeIntoQueue(grant, std::move(list)); });
    logInfo("ENTITLEMENT queued " + rules::saleDescription(grant) + " for code " + grant.code +
            (grant.breakdown ? rules::breakdownSuffix(*grant.breakdown) : std::string()));
}

void EntitlementService::grant(const std::string& code, std::int64_t count, const std::optional<std::string>& plu) {
    if (count <= 0) return;
    logInfo("ENTITLEMENT grant called — code=" + code + " count=" + std::to_string(count) +
            (plu ? " plu=" + *plu : std::string()));
    const auto sale = surroundings_.activeSale();
    if (!sale) {
        logInfo("ENTITLEMENT skipped — no active credential set");
        return;
    }
    EntitlementGrant grant;
    grant.code = code;
    grant.count = count;
    // A count of 3 with plu "A" gives the breakdown {"A": 3}. grant.plu stays unset, and that is
    // how recordSent() tells a counted grant from a package grant.
    if (plu) grant.breakdown = std::map<std::string, std::int64_t>{{*plu, count}};
    grant.ledgroId = rules::makeLedgroId(sale->locationId, surroundings_.now());
    // Account and location are fixed at the time of sale, so a later switch of the active set does
    // not redirect a waiting grant.
    grant.account = sale->account;
    grant.locationId = sale->locationId;
    queue(grant);
    scheduleDelayedSend();
}

void EntitlementService::packageSold(const std::string& code, const std::string& plu, std::int64_t quantity) {
    logInfo("ENTITLEMENT package sold — code=" + code + " plu=" + plu + " quantity=" + std::to_string(quantity));
    const auto sale = surroundings_.activeSale();
    if (!sale) {
        logInfo("ENTITLEMENT skipped — no active credential set");
        return;
    }
    // A quantity of 120 becomes parts of 50, 50 and 20, each queued under a ledgroId of its own.
    // Zero or less queues nothing.
    for (std::int64_t left = quantity; left > 0;) {
        const auto part = std::min(left, kMostPerPackageGrant);
        EntitlementGrant grant;
        grant.code = code;
        grant.plu = plu;
        grant.quantity = part;
        grant.ledgroId = rules::makeLedgroId(sale->locationId, surroundings_.now());
        grant.account = sale->account;
        grant.locationId = sale->locationId;
        queue(grant);
        left -= part;
    }
    scheduleDelayedSend();
}

void EntitlementService::scheduleDelayedSend() {
    if (!surroundings_.foldWindow) return;
    // The handler's copy of the pointer keeps the timer alive, because destroying a timer cancels
    // its wait. Each call starts its own timer, so a grant queued four seconds after another can
    // go out with the first one's send, a second later.
    auto timer = std::make_shared<asio::steady_timer>(io_, *surroundings_.foldWindow);
    timer->async_wait([this, timer](const std::error_code&) { flush(false, false); });
}

// ---- sending -------------------------------------------------------------------------

void EntitlementService::sendPending() { flush(false, false); }
void EntitlementService::retryPending() { flush(true, true); }

// Covers a pass that is posted but not yet begun, but not a fold timer still running. Calling it
// from the pass itself would wait for its own end.
void EntitlementService::waitIdle() {
    std::unique_lock lock(flagMutex_);
    idle_.wait(lock, [this] { return !isSending_ || stopped_; });
}

// Admits one pass at a time. isSending_ is set before the post, so a second caller cannot queue
// another pass in between. A plain request during a pass is dropped, while a staff retry leaves
// sendAgain_ behind.
void EntitlementService::flush(bool retryRefused, bool rerunIfBusy) {
    {
        const std::lock_guard lock(flagMutex_);
        if (stopped_) return;
        if (isSending_) {
            if (rerunIfBusy) sendAgain_ = true;
            return;
        }
        isSending_ = true;
        sendAgain_ = false;
    }
    asio::post(io_, [this, retryRefused] {
        bool refused = retryRefused;
        for (;;) {
            sendPass(refused);
            const std::lock_guard lock(flagMutex_);
            // sendAgain_ is tested and isSending_ cleared under the same lock, so a retry either
            // gets its extra pass here or finds the service idle and starts one.
            if (!sendAgain_ || stopped_) {
                isSending_ = false;
                idle_.notify_all();
                return;
            }
            sendAgain_ = false;
            // sendAgain_ comes only from a staff retry, so the extra pass includes refused grants
            // even if the first did not.
            refused = true;
        }
    });
}

void EntitlementService::sendPass(bool retryRefused) {
    const auto now = surroundings_.now();
    // The hold lives in memory, so a restart forgets it. It stops staff retries as well as timed
    // passes.
    if (holdUntil_ && now >= *holdUntil_) holdUntil_.reset();
    if (holdUntil_) {
        logInfo("ENTITLEMENT holding until " + utcText(*holdUntil_) + " — Galvora asked this address to wait");
        return;
    }
    const auto sale = surroundings_.activeSale();
    changePending([&](std::vector<EntitlementGrant>& list) {
        list = rules::repairPending(std::move(list), sale ? sale->account : "", sale ? sale->locationId : "", now);
    });

    // Ids already dealt with in this pass. A failed grant stays pending and may still be due, so
    // without this set the loop would send it again at once and never end.
    std::set<std::string> attempted;
    for (;;) {
        {
            const std::lock_guard lock(flagMutex_);
            if (stopped_) return;
        }
        std::optional<EntitlementGrant> next;
        bool wasStarted = false;
        {
            const std::lock_guard lock(listMutex_);
            // The list is read afresh each round, so grants queued during the last send can join
            // this pass.
            auto list = readPending();
            for (const auto& due : rules::dueGrants(list, surroundings_.now(), retryRefused)) {
                if (!attempted.contains(due.ledgroId)) {
                    next = due;
                    break;
                }
            }
            if (!next) return;
            attempted.insert(next->ledgroId);
            // Must be read before the flag is set below: it tells whether an earlier try may
            // already have reached the server.
            wasStarted = next->sendStarted;
            const auto it = std::find_if(list.begin(), list.end(),
                                         [&](const EntitlementGrant& g) { return g.ledgroId == next->ledgroId; });
            if (it != list.end()) {
                // Stored before the request leaves. If the program dies after the server recorded
                // the grant but before recordSent(), the next run finds the flag set and can read
                // a duplicate reply correctly.
                it->sendStarted = true;
                writePending(list);
            }
        }
        const auto& grant = *next;
        // The key is looked up for the grant's own account, which need not be the active one.
        // listMutex_ is free here, so a sale can be queued while the network is slow.
        const auto outcome = post(grant, surroundings_.tillKey(grant.account));
        switch (outcome.kind) {
        case Kind::recorded:
            recordSent(grant, outcome.message);
            break;
        case Kind::duplicate:
            // The server already knows this ledgroId. If an earlier try was started, that try is
            // taken to have succeeded. On a first try the id must belong to another sale, so the
            // grant gets a new one and stays pending.
            if (wasStarted) {
                recordSent(grant, "already recorded by an earlier try");
                break;
            } else {
                const auto fresh = rules::makeLedgroId(grant.locationId, surroundings_.now());
                changePending([&](std::vector<EntitlementGrant>& list) {
                    const auto it = std::find_if(list.begin(), list.end(),
                                                 [&](const EntitlementGrant& g) { return g.ledgroId == grant.ledgroId; });
                    // The list was unlocked during the send, so the grant is looked up again by id
                    // and may be gone.
                    if (it == list.end()) return;
                    it->ledgroId = fresh;
                    // The new id has never been sent, so a duplicate reply to it must again count
                    // as a clash, not as success.
                    it->sendStarted = false;
                });
                // The renamed grant waits for a later pass.
                attempted.insert(fresh);
                logInfo("ENTITLEMENT ledgroid " + grant.ledgroId + " belongs to another sale — code " + grant.code +
                        " will retry as " + fresh);
            }
            break;
        case Kind::refused: {
            rules::Refused refused;
            changePending([&](std::vector<EntitlementGrant>& list) {
                refused = rules::applyRefusal(grant, outcome.message, std::move(list), surroundings_.now());
                list = std::move(refused.list);
            });
            // The ids applyRefusal() returns are not tried again in this pass, which matters in a
            // staff retry, where refused grants are sent too.
            attempted.insert(refused.ledgroIds.begin(), refused.ledgroIds.end());
            logInfo("ENTITLEMENT refused — code " + grant.code + " ledgroid=" + grant.ledgroId + ": " + outcome.message);
            break;
        }
        case Kind::failed:
            if (stopRequested()) return;  // cut short by shutdown: it stays pending, nothing to say
            logInfo("ENTITLEMENT will retry — code " + grant.code + " ledgroid=" + grant.ledgroId + ": " + outcome.message);
            break;
        case Kind::wait:
            // A reply of 120 seconds at 10:00:00 makes passes return early until 10:02:00, when
            // the first one clears the hold. The grant stays pending, and the rest of the list
            // waits with it.
            holdUntil_ = surroundings_.now() + std::chrono::seconds(outcome.seconds);
            logInfo("ENTITLEMENT told to wait " + std::to_string(outcome.seconds) + "s — stopping until then");
            return;
        }
    }
}

// Turns each expected failure into an outcome instead of an exception: no address, a body that
// cannot be built, or a failed request all give Kind::failed, which leaves the grant pending.
rules::SendOutcome EntitlementService::post(const EntitlementGrant& grant, const std::optional<std::string>& tillKey) {
    const auto endpoint = surroundings_.endpoint();
    if (!endpoint) return {Kind::failed, "bad address", 0};
    logInfo("ENTITLEMENT sending " + rules::saleDescription(grant) + " for code " + grant.code +
            " ledgroid=" + grant.ledgroId);
    http::ClientRequest request;
    request.method = http::Method::POST;
    request.url = *endpoint;
    request.contentType = "application/json";
    if (tillKey && !tillKey->empty()) request.headers["X-Api-Key"] = *tillKey;
    request.secret = true;
    request.timeout = std::chrono::seconds(30);
    request.totalTimeout = std::chrono::seconds(30);
    request.replyCap = 1024 * 1024;
    try {
        // dump() throws on text that is not valid UTF-8, so building the body has its own catch.
        request.body = rules::requestBody(grant).dump();
    } catch (const nlohmann::json::exception& error) {
        return {Kind::failed, error.what(), 0};
    }
    try {
        const auto reply = surroundings_.send(request);
        return rules::classifyReply(reply.status, reply.header("Retry-After"), reply.body);
    } catch (const std::exception& error) {
        return {Kind::failed, error.what(), 0};
    }
}

void EntitlementService::recordSent(const EntitlementGrant& grant, const std::string& message) {
    {
        const std::lock_guard lock(listMutex_);
        auto list = readPending();
        std::erase_if(list, [&](const EntitlementGrant& g) { return g.ledgroId == grant.ledgroId; });
        // The pending list is written before the history. A stop between the two loses a history
        // line, whereas the other order could leave a recorded grant waiting to be sent again.
        writePending(rules::clearGroupRefusals(grant, std::move(list)));

        // The quantity is filled only for a package grant; a counted one carries its count alone.
        SentGrant sent{grant.code, grant.count, surroundings_.now(), grant.plu,
                       grant.plu ? std::optional<std::int64_t>(grant.quantity) : std::nullopt, grant.ledgroId};
        nlohmann::json history = nlohmann::json::array({toJson(sent)});
        const auto stored = surroundings_.store->get(kHistoryKey);
        if (stored && stored->is_string()) {
            try {
                const auto old = nlohmann::json::parse(stored->get<std::string>());
                if (old.is_array()) {
                    for (const auto& entry : old) {
                        // The new entry is already first, so 200 old entries give the new one plus
                        // 199, and the oldest drops off. Old entries are copied undecoded; a value
                        // that does not parse adds nothing.
                        if (history.size() >= kHistoryLength) break;
                        history.push_back(entry);
                    }
                }
            } catch (const nlohmann::json::exception&) {
            }
        }
        if (const auto failure = surroundings_.store->set(kHistoryKey, storedListText(history))) {
            logError("ENTITLEMENT could not store the sent history", *failure);
        }
    }
    logInfo("ENTITLEMENT recorded " + rules::saleDescription(grant) + " for code " + grant.code +
            " ledgroid=" + grant.ledgroId + " — " + message);
}

}  // namespace mevo
