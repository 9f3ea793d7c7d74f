/*
 * Checks the gate's rules without a network, from parsing the Authorization header to the finished
 * refusal. A decision depends on the normalised path, the peer address, the header, the payments
 * setting and the stored token. The dashboard and pairing paths have rules of their own, which
 * come before the payments setting; the bearer token counts only for the rest, with payments on.
 * The last test goes through authorizeRequest, which takes the policy from AppSettings and returns
 * a response to send, or nothing when the request may go on.
 */
#include <gtest/gtest.h>

#include "server/AuthenticationGate.h"
#include "state/AppSettings.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace mevo::http;

using gate::Decision;

constexpr const char* kToken = "9c1d7e0f3a5b4c2d8e6f1a0b9c8d7e6f";

// Turns a decision into text so that a failed comparison prints something readable.
std::string toString(Decision decision) {
    switch (decision) {
    case Decision::admit: return "admit";
    case Decision::forbidden: return "403";
    case Decision::unauthorized: return "401";
    }
    return "?";
}

TEST(ParseBearerTokenTest, Cases) {
    struct Case {
        std::optional<std::string> header;
        std::optional<std::string> token;
    };
    // The scheme is matched in any case and must be followed by a space; then spaces and tabs
    // around the rest are cut. Bearer, space, tab, abc, tab thus gives abc, while abc def keeps
    // its inner space. Nothing left after the cut counts as no token, not as an empty one.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"Bearer abc", "abc"},
        {"bearer abc", "abc"},
        {"BEARER abc", "abc"},
        {"bEaReR abc", "abc"},
        {"  Bearer abc", "abc"},
        {"Bearer abc   ", "abc"},
        {"Bearer \t abc \t", "abc"},
        {"Bearer   abc def", "abc def"},
        {"Bearer", std::nullopt},
        {"Bearer ", std::nullopt},
        {"Bearer    ", std::nullopt},
        {"Bearer \t", std::nullopt},
        {"Basic dXNlcjpwYXNz", std::nullopt},
        {"Bearerabc", std::nullopt},
        {"Bearer\tabc", std::nullopt},  // only a space separates the scheme
        {"Token abc", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseBearerToken(c.header), c.token) << (c.header ? "\"" + *c.header + "\"" : "<none>");
    }
}

TEST(AuthenticationGateTest, NormalisedPathIsTheRoutersView) {
    // Repeated slashes are folded and a trailing one dropped, so /a//b/ becomes /a/b, and the
    // empty path becomes /. The gate and the router must agree on this: if the gate took
    // //dashboard/ literally, it would miss the dashboard rule for a path that still reaches the
    // dashboard.
    const std::pair<const char*, const char*> cases[] = {
        {"/dashboard", "/dashboard"}, {"/dashboard/", "/dashboard"}, {"//dashboard/", "/dashboard"},
        {"dashboard", "/dashboard"},  {"/", "/"},                   {"", "/"},
        {"/a//b/", "/a/b"},           {"/pair/x", "/pair/x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(gate::normalisedPath(in), out) << in;
}

TEST(AuthenticationGateTest, Decisions) {
    struct Case {
        std::string path;
        std::optional<std::string> remoteIP;
        std::optional<std::string> authorization;
        bool payments;
        std::string storedToken;
        Decision expected;
    };
    const std::string bearer = std::string("Bearer ") + kToken;
    const std::string lan = "192.0.2.10";
    const std::vector<Case> cases = {
        // The dashboard: loopback peers only, whatever the token.
        {"/dashboard", lan, bearer, true, kToken, Decision::forbidden},
        {"//dashboard/", lan, bearer, true, kToken, Decision::forbidden},
        {"/dashboard", lan, std::nullopt, false, "", Decision::forbidden},
        {"/dashboard", std::nullopt, bearer, true, kToken, Decision::forbidden},
        {"/dashboard", "::ffff:127.0.0.1", std::nullopt, false, "", Decision::forbidden},
        {"/dashboard", "127.0.0.1", std::nullopt, true, kToken, Decision::admit},
        {"/dashboard/", "127.0.0.1", std::nullopt, true, "", Decision::admit},
        {"/dashboard", "::1", std::nullopt, true, kToken, Decision::admit},
        {"/dashboard", "::1%lo", std::nullopt, true, kToken, Decision::admit},
        {"/dashboard/extra", lan, std::nullopt, false, "", Decision::admit},  // not the dashboard path
        // Pairing is always open.
        {"/pair", lan, std::nullopt, true, "", Decision::admit},
        {"/pair/", lan, "Bearer wrong", true, kToken, Decision::admit},
        // Payments off: open to the venue network.
        {"/status", lan, std::nullopt, false, kToken, Decision::admit},
        {"/nope", lan, "Basic x", false, "", Decision::admit},
        // Payments on.
        {"/status", lan, bearer, true, "", Decision::unauthorized},  // no token stored yet
        {"/status", lan, std::nullopt, true, kToken, Decision::unauthorized},
        {"/status", lan, bearer, true, kToken, Decision::admit},
        {"/status", "127.0.0.1", std::nullopt, true, kToken, Decision::unauthorized},  // loopback needs it too
        {"/nope", lan, std::nullopt, true, kToken, Decision::unauthorized},
        {"/status", lan, "bearer " + std::string(kToken) + "  ", true, kToken, Decision::admit},
        {"/status", lan, std::string("Bearer ") + kToken + "0", true, kToken, Decision::unauthorized},
        {"/status", lan, "Bearer " + std::string(kToken).substr(0, 31) + "0", true, kToken, Decision::unauthorized},
        {"/status", lan, "Bearer", true, kToken, Decision::unauthorized},
        {"/status", lan, std::string("Basic ") + kToken, true, kToken, Decision::unauthorized},
    };
    for (const auto& c : cases) {
        const gate::Request request{c.path, c.remoteIP, c.authorization};
        const gate::Policy policy{c.payments, c.storedToken};
        EXPECT_EQ(toString(gate::authorize(request, policy)), toString(c.expected))
            << c.path << " from " << c.remoteIP.value_or("<none>") << " with " << c.authorization.value_or("<none>")
            << (c.payments ? ", payments on" : ", payments off");
    }
}

HTTPRequest requestFor(const std::string& path, std::optional<std::string> authorization) {
    HTTPRequest request;
    request.path = path;
    // Without a value the header is left out altogether, as when a client sends none.
    if (authorization) request.headers["authorization"] = *authorization;
    return request;
}

TEST(AuthenticationGateTest, RefusalsAsTheServerSendsThem) {
    testing::TempHome home;
    AppSettings settings(SettingsStore::inMemory(), home.paths());
    const std::optional<std::string> lan = "192.0.2.10";

    // Payments off (absent): everything but the remote dashboard goes through.
    EXPECT_FALSE(gate::authorizeRequest(requestFor("/status", std::nullopt), lan, settings));
    const auto forbidden = gate::authorizeRequest(requestFor("/dashboard", std::nullopt), lan, settings);
    ASSERT_TRUE(forbidden);
    EXPECT_EQ(forbidden->statusCode, 403);
    // The body is compared as exact text, so its indent and line breaks are part of the check.
    EXPECT_EQ(forbidden->body, R"({
  "error": "Forbidden"
})");
    // A token would not open the dashboard to this peer, so the 403 asks for none.
    EXPECT_FALSE(forbidden->headers.count("WWW-Authenticate"));

    ASSERT_FALSE(settings.set("featurePayments", true));
    const auto unauthorized = gate::authorizeRequest(requestFor("/status", "Bearer " + std::string(kToken)), lan, settings);
    ASSERT_TRUE(unauthorized);  // no token stored yet
    EXPECT_EQ(unauthorized->statusCode, 401);
    EXPECT_EQ(unauthorized->headers.at("WWW-Authenticate"), "Bearer");
    EXPECT_EQ(HTTPResponse::ErrorBody::fromJson(nlohmann::json::parse(unauthorized->body.value())).error, "Unauthorized");
    // rfind with position 0 looks only at the start, so this checks the prefix without searching
    // the rest.
    EXPECT_EQ(unauthorized->serialize().rfind("HTTP/1.1 401 Unknown\r\n", 0), 0u);

    // Save, then delete, with the same settings object: the request passes and is then refused, so
    // the gate must look the token up on each call.
    ASSERT_TRUE(settings.secrets().keychainSave(kServerAuthTokenAccount, kToken));
    EXPECT_FALSE(gate::authorizeRequest(requestFor("/status", "Bearer " + std::string(kToken)), lan, settings));
    EXPECT_TRUE(gate::authorizeRequest(requestFor("/status", std::nullopt), lan, settings));
    ASSERT_TRUE(settings.secrets().keychainDelete(kServerAuthTokenAccount));
    EXPECT_TRUE(gate::authorizeRequest(requestFor("/status", "Bearer " + std::string(kToken)), lan, settings));

    // The setting follows the stored-value rules: "NO" is off, "YES" on.
    ASSERT_FALSE(settings.set("featurePayments", "NO"));
    // No token is stored at this point, so passing shows that the text NO was read as off.
    EXPECT_FALSE(gate::authorizeRequest(requestFor("/status", std::nullopt), lan, settings));
    ASSERT_FALSE(settings.set("featurePayments", "YES"));
    EXPECT_TRUE(gate::authorizeRequest(requestFor("/status", std::nullopt), lan, settings));
}

}  // namespace
}  // namespace mevo
