/*
 * Takes the pairing route from a closed window to a token that opens the payments route. Tests
 * open the window directly on the pairing centre, then post codes over HTTP as a kiosk would, and
 * compare the replies with the centre's list of paired kiosks and with the log. The code source,
 * the secret store and the steady clock are replaced where a test needs a known code, a failed
 * save or an expired window.
 */
#include <gtest/gtest.h>

#include <regex>

#include "server/routes/PaymentRouteServer.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::bodyOf;
using testing::PaymentRouteServer;

// Expected in three situations: the window was never opened, too many wrong codes closed it, or
// its time ran out. A kiosk cannot tell them apart from the reply.
constexpr const char* kNotOpen = "Pairing is not open. In Mevo, go to Settings → Kiosk Pairing and tap Pair kiosks.";

// Every code drawn is 012345.
std::vector<std::uint8_t> leadingZeroCode(std::size_t) { return {0, 0, 0x30, 0x39}; }

std::string pairBody(const std::string& code, const std::string& kioskId) {
    return json{{"code", code}, {"kioskId", kioskId}}.dump();
}

// The whole body is compared, so extra fields fail too. The ASSERT leaves only this helper when
// there is no reply; the calling test goes on.
void expectError(const std::optional<testing::ParsedReply>& reply, int status, const std::string& message) {
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, status) << reply->body;
    EXPECT_EQ(bodyOf(reply), (json{{"error", message}}));
}

TEST(PairingRouteTest, BadRequestsAndAClosedWindowAreRefused) {
    PaymentRouteServer server;
    expectError(server.post("/pair", pairBody("012345", "K")), 403, kNotOpen);
    server.pairing().openWindow();
    expectError(server.postWithoutBody("/pair"), 400, "Invalid pairing payload");
    // The window is open by now, so these are refused for their shape: a missing, empty or numeric
    // code, text that is not JSON, and a kiosk id of 1,025 bytes.
    const std::string invalid[] = {"{}", R"({"code":""})", R"({"code":12})", "x", pairBody("012345", std::string(1025, 'k'))};
    for (const auto& body : invalid) {
        expectError(server.post("/pair", body), 400, "Invalid pairing payload");
    }
}

TEST(PairingRouteTest, TheRightCodeGivesEveryKioskTheSameToken) {
    testing::LogCapture log;
    PaymentRouteServer::Options options;
    options.pairingRandom = leadingZeroCode;
    PaymentRouteServer server(options);
    // The bytes 0, 0, 0x30, 0x39 read with the highest first give 0x3039, which is 12345, and the
    // code is padded to six digits.
    ASSERT_EQ(server.pairing().openWindow(), "012345");
    const auto first = server.post("/pair", pairBody("012345", "K1"));
    // Leaves the kiosk id out, which is allowed: this kiosk is listed as "Unknown" and gets the
    // same token.
    const auto second = server.post("/pair", R"({"code":"012345"})");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->status, 200);
    const auto token = bodyOf(first).at("token").get<std::string>();
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(bodyOf(second), (json{{"token", token}}));
    EXPECT_EQ(server.pairing().window().pairedKiosks, (std::vector<std::string>{"K1", "Unknown"}));

    // Codes are compared as text, so the right number without its leading zero is wrong. It counts
    // as the first failed try.
    expectError(server.post("/pair", pairBody("12345", "K")), 401, "Wrong pairing code");
    EXPECT_TRUE(log.waitFor("ERROR PAIRING wrong code from K (1/10)"));
    // Starts at 2 because "12345" was try 1. The tenth wrong code is still answered 401 and closes
    // the window, so even the right code gets 403 afterwards.
    for (int i = 2; i <= 10; ++i) expectError(server.post("/pair", pairBody("999999", "K")), 401, "Wrong pairing code");
    EXPECT_TRUE(log.waitFor("PAIRING window closed"));
    expectError(server.post("/pair", pairBody("012345", "K")), 403, kNotOpen);

    server.pairing().openWindow();
    // The fixed random source makes 012345 the code of this window too, so only the elapsed time
    // can explain the refusal. Exactly 600 seconds is already too late.
    server.server->steadyClock->advance(600s);
    expectError(server.post("/pair", pairBody("012345", "K")), 403, kNotOpen);
    // Checked last so that it covers the pairings, the wrong codes and both closed windows.
    EXPECT_EQ(log.text().find(token), std::string::npos);
}

// A secret store that keeps nothing.
class KeepsNothing final : public SecretBackend {
public:
    Loaded load(const std::string&) override { return {}; }
    // A returned text is an error and std::nullopt means success, so each save fails while remove
    // reports success.
    std::optional<std::string> save(const std::string&, const std::string&) override { return "store refused"; }
    std::optional<std::string> remove(const std::string&) override { return std::nullopt; }
    std::string description() const override { return "keeps nothing"; }
};

TEST(PairingRouteTest, ATokenThatCannotBeSavedIsAFailureNotAnEmptyToken) {
    PaymentRouteServer::Options options;
    options.pairingSecrets = std::make_shared<SecretStore>(std::make_unique<KeepsNothing>());
    PaymentRouteServer server(options);
    const auto code = server.pairing().openWindow();
    expectError(server.post("/pair", pairBody(code, "K")), 500, "Pairing failed: the server token could not be saved");
    // A kiosk is listed only once its token could be saved.
    EXPECT_TRUE(server.pairing().window().pairedKiosks.empty());
}

// Pairing itself has to work without a token while the gate is on, or no kiosk could ever obtain
// one. A payment is then refused with no token and with a wrong one of the right length, and
// accepted with the paired one.
TEST(PairingRouteTest, WithCardPaymentsOnOnlyThePairedTokenReachesThePayments) {
    PaymentRouteServer::Options options;
    options.gate = true;
    PaymentRouteServer server(options);
    ASSERT_FALSE(server.settings().set("featurePayments", true));
    // Simulated payments let the last request reach 201 without a link being opened or a till
    // being configured.
    ASSERT_FALSE(server.settings().set("paymentsSimulated", true));
    const auto code = server.pairing().openWindow();
    const auto paired = server.post("/pair", pairBody(code, "K"));  // open without a token
    ASSERT_EQ(paired->status, 200);
    const auto token = bodyOf(paired).at("token").get<std::string>();
    const std::string payment = R"({"kioskId":"K","amount":5})";
    EXPECT_EQ(server.post("/payments", payment)->status, 401);
    EXPECT_EQ(server.post("/payments", payment, std::string(32, 'f'))->status, 401);
    EXPECT_EQ(server.post("/payments", payment, token)->status, 201);
}

}  // namespace
}  // namespace mevo
