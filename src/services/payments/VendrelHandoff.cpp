/*
 * Exchanges payment messages with the Vendrel application by opening links and reading the links
 * it sends back. Charges, cancels and status probes are built by vendrelLink() and sent by
 * vendrelOpenURL(), which reports only whether the opener started; the outcome arrives later in
 * handleVendrelCallback(). Both directions depend on the one token from ensureVendrelToken(),
 * which therefore has to stay the same between a request and its answer. Payment state lives in
 * PaymentCenter, and the only state changed here is an unsaved token.
 */
#include "services/payments/VendrelHandoff.h"

#include <utility>
#include <vector>

#include "platform/Crypto.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/http/PercentEncoding.h"
#include "services/payments/CallbackLink.h"
#include "services/payments/PaymentCenter.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"

namespace mevo {

namespace {

using QueryItems = std::vector<std::pair<std::string, std::string>>;

std::string vendrelLink(const std::string& action, const QueryItems& items) {
    std::string link = "zema-vendrel://" + action + "?";
    bool first = true;
    for (const auto& [name, value] : items) {
        if (!first) link += '&';
        first = false;
        link += name + "=" + http::percentEncode(value);
    }
    return link;
}


}  // namespace

VendrelHandoff::VendrelHandoff(std::shared_ptr<PaymentCenter> payments, std::shared_ptr<SecretStore> secrets,
                               std::shared_ptr<AppSettings> settings, std::shared_ptr<LinkOpener> opener)
    : payments_(std::move(payments)), secrets_(std::move(secrets)), settings_(std::move(settings)), opener_(std::move(opener)) {}

std::string VendrelHandoff::ensureVendrelToken() {
    // Held across load, creation and save, so two threads needing the first token at once cannot
    // make two different ones.
    std::lock_guard lock(tokenMutex_);
    // An empty stored token counts as none and is replaced.
    if (auto stored = secrets_->keychainLoad(kVendrelTokenAccount); stored && !stored->empty()) return *stored;
    if (unsavedToken_) {
        // Kept rather than remade, so answers carrying it still match once it is stored.
        if (secrets_->keychainSave(kVendrelTokenAccount, *unsavedToken_)) {
            auto token = std::move(*unsavedToken_);
            unsavedToken_.reset();
            return token;
        }
        return *unsavedToken_;
    }
    auto token = randomTokenHex();
    // A token remade at every need would refuse every answer carrying the earlier one.
    if (!secrets_->keychainSave(kVendrelTokenAccount, token)) {
        logError("PAYMENT Vendrel token could not be saved; keeping it until the program ends");
        // Later calls find this copy and take the branch above, so no second token is made and the
        // error is not logged again.
        unsavedToken_ = token;
    }
    return token;
}

bool VendrelHandoff::vendrelOpenURL(const std::string& link, const std::string& label, const std::string& ref,
                                    OnFailure onFailure) {
    // Runs when the opener reports back, with no text meaning success. It holds the payment centre
    // itself rather than this object, so it does not depend on the handoff still existing.
    auto done = [payments = payments_, label, ref, onFailure](std::optional<std::string> failure) {
        if (!failure) return;
        logError("PAYMENT " + label + " open failed: " + *failure);
        if (onFailure == OnFailure::settleAsError) {
            payments->resolve(ref, "error", std::nullopt, std::nullopt, std::nullopt, std::string(kNotInstalledMessage));
        }
    };
    // A failure to start is only returned, not settled here; for a charge,
    // PaymentProviders::start() records the "error".
    if (const auto failure = opener_->open(link, std::move(done))) {
        logError("PAYMENT " + label + " open failed: " + *failure);
        return false;
    }
    logInfo("PAYMENT " + label + " → Vendrel");
    return true;
}

bool VendrelHandoff::openVendrelCharge(const PaymentSession& session) {
    QueryItems items{{"ref", session.ref},
                     {"kiosk", session.kioskId},
                     {"amount", std::to_string(session.amountCents)},
                     {"tax", std::to_string(session.taxCents)},
                     {"currency", session.currency},
                     {"token", ensureVendrelToken()}};
    if (session.code && !session.code->empty()) items.emplace_back("code", *session.code);
    return vendrelOpenURL(vendrelLink("charge", items), session.ref + " charge " + std::to_string(session.amountCents) + "¢",
                          session.ref, OnFailure::settleAsError);
}

bool VendrelHandoff::sendVendrelAction(const std::string& ref, const std::string& action, const std::string& tag) {
    const auto link = vendrelLink(action, {{"ref", ref}, {"token", ensureVendrelToken()}});
    // A cancel or probe that could not be opened says nothing about the charge itself, so the
    // session must not be settled for it.
    return vendrelOpenURL(link, ref + tag, ref, OnFailure::logOnly);
}

bool VendrelHandoff::cancelVendrelCharge(const std::string& ref) { return sendVendrelAction(ref, "cancel", " cancel"); }

void VendrelHandoff::recoverVendrelCharges() {
    if (!settings_->featurePayments()) return;
    const auto refs = payments_->pendingRefs();
    if (refs.empty()) return;
    logInfo("PAYMENT recovery: probing " + std::to_string(refs.size()) + " pending charge(s) after restart");
    // The answers come back as callbacks; one that says the payment is still pending leaves the
    // session as it is.
    for (const auto& ref : refs) sendVendrelAction(ref, "status", " status-probe");
}

bool VendrelHandoff::handleVendrelCallback(const std::string& link) {
    const auto parsed = parseCallbackLink(link);
    if (!parsed || (parsed->host != "payment" && parsed->host != "result")) {
        // The link may carry the token, so it is logged masked.
        logError("PAYMENT callback with unknown path: " + maskedLink(link));
        return false;
    }
    const auto presented = parsed->item("token");
    const auto expected = ensureVendrelToken();
    // Checked before ref and status are read, so a link without the right token cannot touch a
    // session. The constant-time comparison does not show by its duration how much of the token
    // matched.
    if (!presented || !constantTimeEquals(*presented, expected)) {
        logError("PAYMENT callback rejected: bad token");
        return false;
    }
    const auto ref = parsed->item("ref");
    const auto status = parsed->item("status");
    if (!ref || ref->empty() || !status || status->empty()) {
        logError("PAYMENT callback missing ref/status: " + maskedLink(link));
        return false;
    }
    // A valid answer to a probe but not a result: resolving with it would treat an open payment as
    // finished.
    if (*status == kPaymentPending) {
        logInfo("PAYMENT " + *ref + " still pending (probe answer)");
        return false;
    }
    const auto last4 = parsed->item("last4");
    // resolve() refuses a ref that is unknown or already settled, so a repeated callback ends in
    // the log line below and changes nothing.
    if (payments_->resolve(*ref, *status, parsed->item("txn"), parsed->item("brand"), last4, parsed->item("message"))) {
        logInfo("PAYMENT " + *ref + " → " + *status + (last4 ? " (…" + *last4 + ")" : ""));
        return true;
    }
    logError("PAYMENT callback for unknown or settled ref " + *ref + " (status " + *status + ") — ignored");
    return false;
}

}  // namespace mevo
