/*
 * Charges cards through blocking HTTP requests on flow threads and writes the results to
 * PaymentCenter. runCharge() sends the charge, stores a payment intent found in the reply and
 * settles the session if the status is known; a lost or unclear reply goes on to
 * recoverViaCheck(), which also serves charges left pending by a restart. Both kinds of call pass
 * through request(), which reports failure as an empty outcome. The flows share the stop flag and
 * one cancel token, through which shutdown() ends pauses and requests before it joins the threads.
 */
#include "services/payments/TillwaveBridge.h"

#include "models/WireRecord.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "platform/http/CancelToken.h"
#include "platform/http/ClientError.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpUrl.h"
#include "platform/http/PercentEncoding.h"
#include "services/payments/PaymentCenter.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"

namespace mevo {

namespace {

constexpr const char* kTooManyCharges = "too many charges waiting";

// The endpoint's own query item names, decoded where they decode.
bool endpointCarriesItem(const std::string& endpoint, std::string_view name) {
    const auto question = endpoint.find('?');
    if (question == std::string::npos) return false;
    std::string_view query(endpoint);
    query = query.substr(question + 1, query.find('#') == std::string_view::npos ? std::string_view::npos
                                                                                  : query.find('#') - question - 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto piece = query.substr(0, amp);
        // An item without '=' counts by its whole text, so a bare "mock" is found too; a name that
        // does not decode matches nothing.
        const auto decoded = http::percentDecode(piece.substr(0, piece.find('=')));
        if (decoded && *decoded == name) return true;
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return false;
}

// The endpoint with its own items first, then ours.
std::optional<std::string> requestUrl(const std::string& endpoint, const TillwaveBridge::QueryItems& parameters) {
    if (!http::parseHttpUrl(endpoint)) return std::nullopt;
    // The fragment is cut off because parameters appended after '#' would belong to it and not
    // reach the service.
    std::string url = endpoint.substr(0, endpoint.find('#'));
    const auto question = url.find('?');
    if (question == std::string::npos) {
        url += '?';
    } else if (url.back() != '?' && url.back() != '&') {
        url += '&';
    }
    bool first = true;
    for (const auto& [name, value] : parameters) {
        if (!first) url += '&';
        first = false;
        url += http::percentEncode(name) + "=" + http::percentEncode(value);
    }
    return url;
}

std::string bodyForLog(const std::string& body) { return unicode::isValidUtf8(body) ? body : "<binary>"; }

}  // namespace

TillwaveBridge::TillwaveBridge(std::shared_ptr<PaymentCenter> payments, std::shared_ptr<SecretStore> secrets,
                               std::shared_ptr<AppSettings> settings, std::shared_ptr<http::HttpClient> client,
                               TillwaveOptions options)
    : payments_(std::move(payments)),
      secrets_(std::move(secrets)),
      settings_(std::move(settings)),
      client_(std::move(client)),
      options_(options),
      cancel_(std::make_shared<http::CancelToken>()),
      flows_(options.maxWaitingCharges) {}

TillwaveBridge::~TillwaveBridge() { shutdown(); }

// The order matters: the flag is set first, so that a woken pause and a cancelled request both
// find it and their flows end. Joining before the wake-up and the cancel would wait out whole
// timeouts and pauses. The destructor calls this again after an explicit shutdown.
void TillwaveBridge::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    cancel_->cancel();
    flows_.joinAll();
}

bool TillwaveBridge::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool TillwaveBridge::pause() {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value, so true here means the full pause passed without a
    // stop. The predicate also catches a stop set before the wait began and ignores spurious
    // wake-ups.
    return !stopped_.wait_for(lock, options_.checkPause, [this] { return stopping_; });
}

bool TillwaveBridge::isConfigured() const {
    // Address, token and terminal are all required, and a stored but empty token counts as
    // missing.
    return !settings_->tillwaveURL().empty() && !secrets_->keychainLoad(kTillwaveTokenAccount).value_or("").empty() &&
           !settings_->tillwaveTmr().empty();
}

std::optional<std::string> TillwaveBridge::cartJSON(const std::vector<PaymentItem>& items,
                                                    const std::optional<std::string>& code) const {
    if (items.empty()) return std::nullopt;
    const auto department = settings_->tillwaveDepartment();
    const auto discountItem = settings_->tillwaveDiscountItemID();
    auto lines = nlohmann::json::array();
    for (const auto& item : items) {
        // A negative quantity marks a discount: a line with qty -1 is reported under the
        // configured discount item instead of its own itemID, and the quantity keeps its sign.
        lines.push_back({{"itemID", item.qty < 0 ? discountItem : item.itemID},
                         {"desc", item.desc},
                         {"qty", item.qty},
                         {"unitPrice", item.unitPrice},
                         {"tax", item.taxable ? 1 : 0},
                         {"Department", department},
                         {"photocode", code.value_or("")},
                         {"saletype", 1},
                         {"discount", 0}});
    }
    try {
        return wire::compactBody(lines);
    } catch (const wire::EncodeError&) {
        // Lines that cannot be encoded are treated like an empty cart, so the charge goes out
        // without them instead of failing.
        return std::nullopt;
    }
}

// None stands for an endpoint that does not parse, a request that threw or a reply that could not
// be read. Callers cannot tell these apart and treat each as a missing answer.
std::optional<TillwaveOutcome> TillwaveBridge::request(const QueryItems& parameters, std::chrono::milliseconds timeout) {
    const auto url = requestUrl(settings_->tillwaveURL(), parameters);
    if (!url) return std::nullopt;
    http::ClientRequest request;
    request.url = *url;
    request.secret = true;
    request.timeout = timeout;
    request.totalTimeout = timeout;
    // The same token goes into each request, so one cancel in shutdown() reaches them all.
    request.cancel = cancel_;
    http::ClientReply reply;
    try {
        reply = client_->send(request);
    } catch (const std::exception& error) {
        logError("TILLWAVE request failed", error);  // the client's text never holds the address
        return std::nullopt;
    }
    // Any status: a 500 whose body says "failed" is a declined card.
    auto outcome = parseTillwaveReply(reply.body);
    if (!outcome) logError("TILLWAVE unparseable reply: " + bodyForLog(reply.body));
    return outcome;
}

std::optional<TillwaveOutcome> TillwaveBridge::charge(const PaymentSession& session, const std::vector<PaymentItem>& items,
                                                      bool simulated) {
    // The session's ref travels as "cart". A session without a payment intent sends the word
    // "none", which parseTillwaveReply() likewise reads as no intent.
    QueryItems parameters{{"action", "auth"},
                          {"amount", std::to_string(session.amountCents)},
                          {"token", secrets_->keychainLoad(kTillwaveTokenAccount).value_or("")},
                          {"cart", session.ref},
                          {"uuid", settings_->tillwaveDeviceUUID()},
                          {"tmr", settings_->tillwaveTmr()},
                          {"pc", session.code.value_or("")},
                          {"loc", settings_->locationName()},
                          {"pi", session.pi.value_or("none")},
                          {"comp", settings_->tillwaveComp()},
                          {"cjlocid", settings_->tillwaveLocId()}};
    if (auto cart = cartJSON(items, session.code)) parameters.emplace_back("cjson", std::move(*cart));
    // An endpoint written with its own "mock" item decides the mock outcome itself.
    if (simulated && !endpointCarriesItem(settings_->tillwaveURL(), "mock")) parameters.emplace_back("mock", "paid");
    return request(parameters, options_.chargeTimeout);
}

std::optional<TillwaveOutcome> TillwaveBridge::check(const std::string& paymentIntent) {
    return request({{"action", "check"},
                    {"token", secrets_->keychainLoad(kTillwaveTokenAccount).value_or("")},
                    {"pi", paymentIntent},
                    {"comp", settings_->tillwaveComp()},
                    {"cjlocid", settings_->tillwaveLocId()}},
                   options_.checkTimeout);
}

// An outcome refused because the session was settled or expired meanwhile is said so,
// never logged as if it had been applied.
bool TillwaveBridge::settle(const std::string& ref, const TillwaveOutcome& outcome, const std::string& line) {
    // outcome.status is dereferenced unchecked, so callers must have tested it; both do.
    const bool applied = payments_->resolve(ref, *outcome.status, outcome.txn, outcome.brand, outcome.last4, outcome.message);
    logInfo(line + outcome.rawStatus);
    if (!applied) logError("TILLWAVE " + ref + " result " + outcome.rawStatus + " not applied: session no longer pending");
    return applied;
}

void TillwaveBridge::startCharge(const PaymentSession& session, std::vector<PaymentItem> items, bool simulated) {
    const bool started = flows_.start(
        [this, session, items = std::move(items), simulated] { runCharge(session, items, simulated); });
    if (!started) logError("TILLWAVE request failed", kTooManyCharges);
}

void TillwaveBridge::runCharge(const PaymentSession& session, const std::vector<PaymentItem>& items, bool simulated) {
    const auto& ref = session.ref;
    logInfo("TILLWAVE " + ref + " auth " + std::to_string(session.amountCents) + "¢ on " + settings_->tillwaveTmr() +
            (simulated ? " (mock)" : ""));
    const auto outcome = charge(session, items, simulated);
    // Tested before the outcome, because a request cancelled by shutdown() looks just like a lost
    // reply and would otherwise be logged and followed up as one.
    if (stopping()) return;  // the session stays pending; the next launch probes it
    if (!outcome) {
        logError("TILLWAVE " + ref + " auth reply lost — recovering via check");
        recoverViaCheck(ref);
        return;
    }
    // Stored before the status is judged, because recoverViaCheck() reads the intent from the
    // session; an unclear status could not be followed up without it.
    if (outcome->pi) payments_->setPaymentIntent(ref, *outcome->pi);
    if (outcome->status) {
        settle(ref, *outcome, "TILLWAVE " + ref + " → ");
        return;
    }
    logError("TILLWAVE " + ref + " unknown status \"" + outcome->rawStatus + "\" — holding pending");
    recoverViaCheck(ref);
}

// Each attempt pauses first, which gives the service time to finish the charge. With the defaults
// the last of 20 checks goes out after 20 × 15 s = 300 s of pauses plus the time taken by earlier
// checks. When the attempts run out, the session is left pending.
void TillwaveBridge::recoverViaCheck(const std::string& ref) {
    for (int attempt = 0; attempt < options_.maxChecks; ++attempt) {
        if (!pause()) return;
        // Read again on each attempt, since the session may have been settled or have expired
        // during the pause.
        const auto session = payments_->get(ref);
        if (!session || !session->isPending()) return;
        // Without an intent there is nothing to ask about; the attempt is used up all the same.
        if (!session->pi || session->pi->empty()) continue;
        const auto outcome = check(*session->pi);
        // A lost reply or an unknown status word is not final and leads to the next attempt.
        if (outcome && outcome->status) {
            settle(ref, *outcome, "TILLWAVE " + ref + " recovered via check → ");
            return;
        }
    }
}

void TillwaveBridge::recoverPendingCharges() {
    const auto pending = payments_->pendingPaymentIntents();
    if (pending.empty()) return;
    logInfo("TILLWAVE probing " + std::to_string(pending.size()) + " pending charge(s) after restart");
    for (const auto& [ref, paymentIntent] : pending) {
        // The ref is copied into the task because the list ends with this function. The intent is
        // not passed on: recoverViaCheck() reads it from the session, after a first pause.
        if (!flows_.start([this, ref = ref] { recoverViaCheck(ref); })) logError("TILLWAVE request failed", kTooManyCharges);
    }
}

}  // namespace mevo
