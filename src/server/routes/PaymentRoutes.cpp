/*
 * Checks payment requests and translates between them and the payment services. A start goes
 * through PaymentProviders, which hands back a session; the kiosk names that session by its ref in
 * the later calls. Status reads it from PaymentCenter, and cancel looks it up there before telling
 * the providers. Amounts are cents inside the server and decimal amounts in the JSON.
 */
#include "models/PaymentRecords.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/payments/PaymentCenter.h"
#include "services/payments/PaymentProviders.h"
#include "state/AppSettings.h"

// A kiosk starts a card payment, polls its outcome and passes on the guest's cancel. The
// provider's answer reaches the session later, never within the request.
namespace mevo::routes {
namespace {

constexpr const char* kInvalidPaymentMessage = "Invalid payment payload";

PaymentCenter& requirePayments(const std::shared_ptr<PaymentCenter>& payments) {
    if (!payments) throw RouteError(500, "Payments not available");
    return *payments;
}

std::string refParameter(const HTTPRequest& request) {
    const auto ref = request.pathParameters.find("ref");
    if (ref == request.pathParameters.end() || ref->second.empty()) throw RouteError(400, "Missing payment ref");
    return ref->second;
}

// The session, expired first; an unknown or expired-and-removed one is 404.
PaymentSession sessionOrThrow(PaymentCenter& payments, const std::string& ref) {
    auto session = payments.get(ref);
    if (!session) throw RouteError(404, "Unknown payment ref");
    return std::move(*session);
}

}  // namespace

RouteHandler paymentStartHandler(const RouteContext& context) {
    return BlockingHandler([settings = context.settings, providers = context.paymentProviders](const HTTPRequest& request) {
        // Only a start checks this setting. Status and cancel go on working after payments are
        // turned off, so a payment already under way can still be followed or cancelled.
        if (!settings->featurePayments()) throw RouteError(503, "Payments are not enabled on Mevo");
        const auto body = decodeBody<PaymentStartRequest>(request, kInvalidPaymentMessage);
        if (body.kioskId.empty()) throw RouteError(400, kInvalidPaymentMessage);
        const auto amountCents = toCents(body.amount);
        // Tested after the conversion, so the smallest accepted payment is one whole cent; an
        // amount that converts to 0 is refused like a negative one.
        if (amountCents < 1) throw RouteError(400, "Amount must be positive");
        if (!providers) throw RouteError(500, "Payments not available");
        const auto started = providers->start(body, amountCents, taxCentsFor(body.tax, amountCents), currencyCodeFor(body.currency));
        using Kind = PaymentProviders::Started::Kind;
        // Each failure throws, so the session is dereferenced only after a hand-over. A provider
        // that cannot be used is 502; a payment the server could not record is 500.
        switch (started.kind) {
        case Kind::notRecorded: throw RouteError(500, "Payment could not be recorded");
        case Kind::vendrelUnavailable: throw RouteError(502, "Zema Vendrel is not available");
        case Kind::tillwaveNotConfigured: throw RouteError(502, "Tillwave is not configured");
        case Kind::handedOver: break;
        }
        // The amount as the kiosk sent it, not worked back from cents.
        PaymentStatusResponse reply;
        reply.ref = started.session->ref;
        reply.status = started.session->status;
        reply.amount = body.amount;
        return HTTPResponse::json(reply, 201);
    });
}

RouteHandler paymentStatusHandler(const RouteContext& context) {
    return BlockingHandler([payments = context.payments](const HTTPRequest& request) {
        const auto ref = refParameter(request);
        const auto session = sessionOrThrow(requirePayments(payments), ref);
        // Dividing as double keeps the cents: 1250 becomes 12.5, where an integer division would
        // give 12.
        return HTTPResponse::json(PaymentStatusResponse{session.ref, session.status,
                                                        static_cast<double>(session.amountCents) / 100.0, session.message,
                                                        session.brand, session.last4});
    });
}

RouteHandler paymentCancelHandler(const RouteContext& context) {
    return BlockingHandler([payments = context.payments, providers = context.paymentProviders](const HTTPRequest& request) {
        const auto ref = refParameter(request);
        // Called for its 404 alone: a cancel for an unknown ref stops here and never reaches the
        // providers.
        sessionOrThrow(requirePayments(payments), ref);
        if (providers) providers->cancel(ref);
        return eventReply(1);
    });
}

}  // namespace mevo::routes
