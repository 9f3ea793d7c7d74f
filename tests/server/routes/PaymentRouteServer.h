/*
 * Builds a running kiosk server for the route tests by handing RouteTestServer a callback that
 * fills the server's context with services. Tests send raw HTTP requests through it and reach the
 * same service objects through the accessors, so they can compare a reply with the state behind
 * it. Settings, gate, pairing and both payment providers share one secret store unless a test
 * replaces the one used for pairing. Teardown has a fixed order: the server stops before the
 * Tillwave bridge, and the fake till goes last.
 */
#pragma once

// The kiosk server with the pairing and payment services as the program makes them, a fake
// link opener in place of the desktop's and the point-of-sale service on a loopback fake.

#include <memory>
#include <string>

#include "platform/http/HttpClient.h"
#include "server/routes/RouteTestServer.h"
#include "services/pairing/PairingCenter.h"
#include "services/payments/PaymentCenter.h"
#include "services/payments/PaymentProviders.h"
#include "services/payments/TillwaveBridge.h"
#include "services/payments/VendrelHandoff.h"
#include "state/SecretStore.h"
#include "support/FakeHttpServer.h"
#include "support/FakeLinkOpener.h"

namespace mevo::testing {

// A fixed value, so tests can expect it in the links that are opened and check that it stays out
// of the log.
inline constexpr const char* kVendrelTestToken = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kTillTestToken = "till-token-5d1e";

class PaymentRouteServer {
public:
    struct Options {
        // With the gate on, payments need the paired token as bearer; it is off by default, so
        // most tests can post without one.
        bool gate = false;
        // Replaces the secret store the pairing centre saves the server token in.
        std::shared_ptr<SecretStore> pairingSecrets = nullptr;
        PairingCenter::RandomBytes pairingRandom = nullptr;
    };

    PaymentRouteServer() : PaymentRouteServer(Options{}) {}
    explicit PaymentRouteServer(Options options) {
        RouteTestServer::Options serverOptions;
        serverOptions.gate = options.gate;
        // The options are captured by value, so the callback does not depend on the constructor's
        // argument. It also uses client and opener through this, which works because their
        // initialisers run before the constructor body.
        serverOptions.services = [this, options](RouteTestServer& server) {
            // The settings' own store, so the gate sees what pairing saves.
            secrets = std::shared_ptr<SecretStore>(server.settings, &server.settings->secrets());
            // Saved before the handoff is made, so it has its token from the start.
            secrets->keychainSave(kVendrelTokenAccount, kVendrelTestToken);
            auto& context = server.context;
            context.secrets = secrets;
            context.httpClient = client;
            // The pairing window runs on the steady clock, while the payments below use the
            // server's other clock. A test must advance the one that belongs to the service it
            // checks.
            context.pairing = std::make_shared<PairingCenter>(options.pairingSecrets ? options.pairingSecrets : secrets,
                                                              server.steadyClock, options.pairingRandom);
            context.payments = std::make_shared<PaymentCenter>(server.home.paths().supportDirectory(), server.clock);
            vendrel = std::make_shared<VendrelHandoff>(context.payments, secrets, server.settings, opener);
            TillwaveOptions tillOptions;
            tillOptions.checkPause = std::chrono::milliseconds(2);
            tillwave = std::make_shared<TillwaveBridge>(context.payments, secrets, server.settings, client, tillOptions);
            context.paymentProviders = std::make_shared<PaymentProviders>(context.payments, server.settings, vendrel, tillwave);
        };
        server = std::make_unique<RouteTestServer>(serverOptions);
    }

    // Stopping the server first means that no route can hand the bridge a new payment while it
    // shuts down.
    ~PaymentRouteServer() {
        server.reset();
        if (tillwave) tillwave->shutdown();
    }

    // Content-Length counts bytes, so bodies with non-ASCII text are sent whole. An empty body is
    // still announced with length 0, unlike in postWithoutBody, which sends no length at all.
    std::optional<ParsedReply> post(const std::string& path, const std::string& body,
                                    const std::optional<std::string>& bearer = std::nullopt) const {
        std::string request = "POST " + path + " HTTP/1.1\r\nHost: x\r\n";
        if (bearer) request += "Authorization: Bearer " + *bearer + "\r\n";
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        return server->send(request);
    }
    std::optional<ParsedReply> postWithoutBody(const std::string& path) const {
        return server->send("POST " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    std::optional<ParsedReply> get(const std::string& path) const { return server->get(path); }

    // Can be called again on a running server: it puts back a terminal setting that a test removed
    // in between.
    void configureTillwave() {
        secrets->keychainSave(kTillwaveTokenAccount, kTillTestToken);
        settings().set("paymentProvider", "tillwave");
        settings().set("tillwaveURL", till.url("/till"));
        settings().set("tillwaveTmr", "TMR1");
    }

    // The accessors follow pointers without a check, so they are for use after the constructor has
    // finished.
    AppSettings& settings() const { return *server->settings; }
    PaymentCenter& payments() const { return *server->context.payments; }
    PairingCenter& pairing() const { return *server->context.pairing; }

    // Declared first and so destroyed last, after the client and the bridge that may still talk to
    // it.
    FakeHttpServer till;
    std::shared_ptr<http::HttpClient> client = std::make_shared<http::HttpClient>();
    std::shared_ptr<FakeLinkOpener> opener = std::make_shared<FakeLinkOpener>();
    // Shares ownership of the settings while pointing at the store inside them, so the store stays
    // valid as long as this pointer is held.
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<VendrelHandoff> vendrel;
    std::shared_ptr<TillwaveBridge> tillwave;
    std::unique_ptr<RouteTestServer> server;  // last: stopped first
};

}  // namespace mevo::testing
