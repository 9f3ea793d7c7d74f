/*
 * Records a payment session first and then chooses its route from the settings: the Tillwave
 * service, the Vendrel application or the operator's simulator. Refusals known at once are written
 * back through PaymentCenter::resolve, while the real result comes later from the Tillwave flow or
 * the Vendrel callback. cancel() and recoverAtLaunch() read the provider setting afresh, so after
 * a change of setting they follow the new provider, not the one that took the charge.
 */
#include "services/payments/PaymentProviders.h"

#include "platform/Log.h"
#include "services/payments/PaymentCenter.h"
#include "services/payments/TillwaveBridge.h"
#include "services/payments/VendrelHandoff.h"
#include "state/AppSettings.h"

namespace mevo {

PaymentProviders::PaymentProviders(std::shared_ptr<PaymentCenter> payments, std::shared_ptr<AppSettings> settings,
                                   std::shared_ptr<VendrelHandoff> vendrel, std::shared_ptr<TillwaveBridge> tillwave)
    : payments_(std::move(payments)), settings_(std::move(settings)), vendrel_(std::move(vendrel)), tillwave_(std::move(tillwave)) {}

bool PaymentProviders::usesTillwave() const { return settings_->paymentProvider() == "tillwave"; }

PaymentProviders::Started PaymentProviders::start(const PaymentStartRequest& request, std::int64_t amountCents,
                                                  std::int64_t taxCents, const std::string& currency) {
    using Kind = Started::Kind;
    auto session = payments_->create(request.kioskId, request.code, amountCents, taxCents, currency);
    if (!session) return {Kind::notRecorded, std::nullopt};
    const bool simulated = settings_->paymentsSimulated();
    const bool tillwave = usesTillwave();
    const bool configured = tillwave && tillwave_->isConfigured();
    // Simulated mode goes to the operator unless Tillwave is both chosen and configured; then the
    // charge still runs, with the simulated flag passed on.
    if (simulated && !configured) {
        logInfo("PAYMENT " + session->ref + " awaiting operator (simulator mode)");
        return {Kind::handedOver, session};
    }
    if (!tillwave) {
        // False covers only an opener that could not start; a link that fails later is settled by
        // the handoff's own callback.
        if (vendrel_->openVendrelCharge(*session)) return {Kind::handedOver, session};
        payments_->resolve(session->ref, "error", std::nullopt, std::nullopt, std::nullopt,
                           std::string(VendrelHandoff::kNotInstalledMessage));
        // The session returned is the copy made at creation, so it does not show the "error" just
        // recorded.
        return {Kind::vendrelUnavailable, session};
    }
    if (!configured) {
        payments_->resolve(session->ref, "error", std::nullopt, std::nullopt, std::nullopt,
                           std::string("Tillwave is not configured on Mevo"));
        return {Kind::tillwaveNotConfigured, session};
    }
    tillwave_->startCharge(*session, request.items.value_or(std::vector<PaymentItem>{}), simulated);
    return {Kind::handedOver, session};
}

void PaymentProviders::cancel(const std::string& ref) {
    if (usesTillwave()) {
        logInfo("PAYMENT " + ref + " kiosk cancel noted — Tillwave cancel is on the terminal");
        return;
    }
    vendrel_->cancelVendrelCharge(ref);
}

void PaymentProviders::recoverAtLaunch() {
    if (usesTillwave()) {
        tillwave_->recoverPendingCharges();
    } else {
        vendrel_->recoverVendrelCharges();
    }
}

}  // namespace mevo
