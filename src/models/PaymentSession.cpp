/*
 * Stores card payment sessions as JSON and reads them back. The file is one object from reference
 * to session: readPaymentSessions parses the whole text and writePaymentSessions produces it again
 * in compact form. Amounts are already whole cents here, so no rounding takes place on the way.
 */
#include "models/PaymentSession.h"

#include "models/WireRecord.h"

namespace mevo {

// Status must be in the file; the "pending" a new session starts with never stands in for a
// missing one, so a damaged record cannot pass as an open payment.
PaymentSession PaymentSession::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    PaymentSession session;
    session.ref = in.required<std::string>("ref");
    session.kioskId = in.required<std::string>("kioskId");
    session.code = in.optional<std::string>("code");
    session.amountCents = in.required<std::int64_t>("amountCents");
    session.taxCents = in.required<std::int64_t>("taxCents");
    session.currency = in.required<std::string>("currency");
    session.status = in.required<std::string>("status");
    session.message = in.optional<std::string>("message");
    session.txn = in.optional<std::string>("txn");
    session.brand = in.optional<std::string>("brand");
    session.last4 = in.optional<std::string>("last4");
    session.createdAt = in.required<double>("createdAt");
    session.pi = in.optional<std::string>("pi");
    return session;
}

nlohmann::json PaymentSession::toJson() const {
    return wire::ObjectWriter()
        .required("ref", ref)
        .required("kioskId", kioskId)
        .optional("code", code)
        .required("amountCents", amountCents)
        .required("taxCents", taxCents)
        .required("currency", currency)
        .required("status", status)
        .optional("message", message)
        .optional("txn", txn)
        .optional("brand", brand)
        .optional("last4", last4)
        .required("createdAt", createdAt)
        .optional("pi", pi)
        .take();
}

// Each session also carries its own ref; it is not compared with the map key here, so whoever
// fills the map must keep the two equal.
PaymentSessions readPaymentSessions(std::string_view bytes) { return wire::readBody<PaymentSessions>(bytes); }

std::string writePaymentSessions(const PaymentSessions& sessions) { return wire::compactBody(wire::write(sessions)); }

}  // namespace mevo
