/*
 * Exercises the pairing window: a six-digit code is opened, kiosks present it, and those with the
 * right code receive one server token that is kept in the secret store. A scripted byte source
 * makes codes predictable, a hand-moved clock drives the expiry, and a refusing store provokes the
 * save failure. Tests read results from the returned outcome, from the window's state and from the
 * captured log. A window has to be opened before any code counts, right or wrong.
 */
#include <gtest/gtest.h>

#include <deque>
#include <regex>

#include "services/pairing/PairingCenter.h"
#include "state/SecretStore.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using Kind = PairingCenter::Outcome::Kind;

// A secret store that never keeps anything.
class ForgetfulSecrets final : public SecretBackend {
public:
    Loaded load(const std::string&) override { return {}; }
    std::optional<std::string> save(const std::string&, const std::string&) override { return "store refused"; }
    std::optional<std::string> remove(const std::string&) override { return std::nullopt; }
    std::string description() const override { return "forgetful"; }
};

// Random bytes from a script: each draw takes the next four.
PairingCenter::RandomBytes scriptedBytes(std::deque<std::uint32_t> draws) {
    // The queue sits behind a shared pointer, so copies of this callable draw from one script.
    // Calling front on an empty deque is undefined, so a script must hold at least as many values
    // as the test draws.
    return [draws = std::make_shared<std::deque<std::uint32_t>>(std::move(draws))](std::size_t count) {
        std::vector<std::uint8_t> bytes;
        const auto value = draws->front();
        draws->pop_front();
        // Bytes go out highest first: 12345 is 0x00003039 and becomes 00 00 30 39.
        for (int shift = 24; shift >= 0 && bytes.size() < count; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return bytes;
    };
}

class PairingCenterTest : public ::testing::Test {
protected:
    testing::LogCapture log;
    testing::TempHome home;
    std::shared_ptr<SecretStore> secrets = SecretStore::inFile(SecretStore::fileFor(home.paths()));
    std::shared_ptr<testing::ManualSteadyClock> clock = std::make_shared<testing::ManualSteadyClock>();
};

TEST_F(PairingCenterTest, CodesAreSixDigitsDrawnWithoutModuloBias) {
    // 4294000000 lies past the last whole multiple of a million below 2^32 and is drawn again.
    PairingCenter pairing(secrets, clock, scriptedBytes({4294000000u, 12345u, 999999u}));
    EXPECT_EQ(pairing.openWindow(), "012345");
    EXPECT_EQ(pairing.openWindow(), "999999");
    // Without a script the code is unpredictable, so only its shape can be checked.
    PairingCenter real(secrets, clock);
    EXPECT_TRUE(std::regex_match(real.openWindow(), std::regex("[0-9]{6}")));
}

TEST_F(PairingCenterTest, KiosksWithTheRightCodeShareOneStoredToken) {
    PairingCenter pairing(secrets, clock, scriptedBytes({12345u}));
    EXPECT_EQ(pairing.pair("012345", "K1").kind, Kind::notOpen);
    EXPECT_EQ(pairing.window().failedAttempts, 0);  // a closed window counts nothing
    const auto code = pairing.openWindow();
    EXPECT_EQ(pairing.pair("12345", "K0").kind, Kind::wrongCode);  // the leading zero counts
    const auto first = pairing.pair(code, "K1");
    const auto second = pairing.pair(code, "K2");
    ASSERT_EQ(first.kind, Kind::paired);
    EXPECT_TRUE(std::regex_match(first.token, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(second.token, first.token);
    // The token handed to the kiosks must be the very one held in the store, otherwise the two
    // sides would disagree.
    EXPECT_EQ(secrets->keychainLoad(kServerAuthTokenAccount), first.token);
    EXPECT_EQ(pairing.window().pairedKiosks, (std::vector<std::string>{"K1", "K2"}));
    EXPECT_EQ(pairing.window().failedAttempts, 1);
    EXPECT_TRUE(log.waitFor("PAIRING success: K2"));
    EXPECT_TRUE(log.waitFor("ERROR PAIRING wrong code from K0 (1/10)"));
}

TEST_F(PairingCenterTest, TenWrongCodesOrTenMinutesCloseTheWindow) {
    PairingCenter pairing(secrets, clock);
    auto code = pairing.openWindow();
    // The code is random here, so the wrong one is chosen to differ from it whatever was drawn.
    const std::string wrong = code == "000000" ? "000001" : "000000";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pairing.pair(wrong, "K").kind, Kind::wrongCode);
    EXPECT_TRUE(log.waitFor("ERROR PAIRING wrong code from K (10/10)"));
    EXPECT_TRUE(log.waitFor("PAIRING window closed"));
    // Even the right code is refused once ten failures have closed the window.
    EXPECT_EQ(pairing.pair(code, "K").kind, Kind::notOpen);

    code = pairing.openWindow();  // a new window counts afresh
    EXPECT_EQ(pairing.window().failedAttempts, 0);
    EXPECT_TRUE(pairing.window().pairedKiosks.empty());
    // At 599 seconds the window is still open; one more second makes 600, the full ten minutes,
    // and closes it.
    clock->advance(599s);
    EXPECT_TRUE(pairing.isOpen());
    clock->advance(1s);
    EXPECT_FALSE(pairing.isOpen());
    EXPECT_EQ(pairing.window().code, code);  // still held, but no longer open
    EXPECT_EQ(pairing.pair(code, "K").kind, Kind::notOpen);
}

TEST_F(PairingCenterTest, ATokenThatCannotBeStoredIsNeverHandedOut) {
    PairingCenter pairing(std::make_shared<SecretStore>(std::make_unique<ForgetfulSecrets>()), clock);
    const auto code = pairing.openWindow();
    // The code is right, so the refused save alone decides the outcome: no token is returned and
    // the kiosk is not listed as paired.
    const auto outcome = pairing.pair(code, "K");
    EXPECT_EQ(outcome.kind, Kind::tokenNotSaved);
    EXPECT_TRUE(outcome.token.empty());
    EXPECT_TRUE(pairing.window().pairedKiosks.empty());
    EXPECT_TRUE(log.waitFor("ERROR PAIRING server token could not be saved"));
}

}  // namespace
}  // namespace mevo
