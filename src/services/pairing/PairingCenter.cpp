/*
 * Hands the server token to kiosks that present the code of a window staff have opened. openWindow
 * draws the code and sets a deadline; pair checks a kiosk's code against both and answers with the
 * token from the secret store, first making and saving one when the store has none. A success
 * leaves the window open, so several kiosks can pair on one code. The window is shared state under
 * one mutex, and the methods ending in Locked expect the caller to hold it, since a std::mutex
 * must not be locked twice by the same thread.
 */
#include "services/pairing/PairingCenter.h"

#include <cstdio>

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "state/SecretStore.h"

namespace mevo {

namespace {

constexpr std::uint32_t kCodeRange = 1'000'000;


}  // namespace

PairingCenter::PairingCenter(std::shared_ptr<SecretStore> secrets, std::shared_ptr<const SteadyClock> clock, RandomBytes random)
    : secrets_(std::move(secrets)), clock_(std::move(clock)), random_(random ? std::move(random) : RandomBytes(randomBytes)) {
    // The lowest time point lies before any later deadline, so the window counts as expired until
    // openWindow runs.
    window_.expiresAt = SteadyClock::TimePoint::min();
}

// Rejection sampling: 32-bit draws at or above the largest multiple of the range are drawn
// again, so every code is equally likely.
std::string PairingCenter::drawCode() {
    // 2^32 is 4,294,967,296, which holds the range 4,294 whole times, so the limit is
    // 4,294,000,000 and roughly one draw in 4,400 is repeated. The arithmetic needs 64 bits
    // because 2^32 itself does not fit in 32.
    constexpr std::uint64_t limit = (std::uint64_t{1} << 32) / kCodeRange * kCodeRange;
    std::uint32_t value = 0;
    for (;;) {
        const auto bytes = random_(4);
        std::uint64_t draw = 0;
        // The first byte is the highest: 00 0F 42 41 gives 1,000,001, which ends as the code
        // "000001".
        for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) draw = (draw << 8) | bytes[i];
        if (draw < limit) {
            value = static_cast<std::uint32_t>(draw % kCodeRange);
            break;
        }
    }
    char text[8];
    std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(value));
    return text;
}

std::string PairingCenter::openWindow() {
    std::lock_guard lock(mutex_);
    window_.code = drawCode();
    window_.expiresAt = clock_->now() + kWindowLength;
    window_.failedAttempts = 0;
    window_.pairedKiosks.clear();
    logInfo("PAIRING window open (10m)");
    return window_.code;
}

void PairingCenter::closeWindow() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

// The failure count and the paired kiosks stay readable through window() until the next openWindow
// resets them.
void PairingCenter::closeLocked() {
    window_.code.clear();
    window_.expiresAt = SteadyClock::TimePoint::min();
    logInfo("PAIRING window closed");
}

bool PairingCenter::isOpen() const {
    std::lock_guard lock(mutex_);
    return isOpenLocked();
}

// No timer ends a window; expiry is this comparison, and at the exact deadline the window is
// already closed.
bool PairingCenter::isOpenLocked() const { return !window_.code.empty() && clock_->now() < window_.expiresAt; }

PairingCenter::Window PairingCenter::window() const {
    std::lock_guard lock(mutex_);
    return window_;
}

PairingCenter::Outcome PairingCenter::pair(const std::string& code, const std::string& kioskId) {
    std::lock_guard lock(mutex_);
    if (!isOpenLocked()) return {Outcome::Kind::notOpen, {}};
    if (!constantTimeEquals(code, window_.code)) {
        ++window_.failedAttempts;
        logError("PAIRING wrong code from " + kioskId + " (" + std::to_string(window_.failedAttempts) + "/" +
                 std::to_string(kMaxFailedAttempts) + ")");
        // Wrong codes from all kiosks share one count. The tenth is still answered wrongCode; the
        // next call gets notOpen.
        if (window_.failedAttempts >= kMaxFailedAttempts) closeLocked();
        return {Outcome::Kind::wrongCode, {}};
    }
    // A token that could not be stored would be one the gate never admits: the kiosk is
    // told so instead of being handed a token (or none) that fails its every request.
    auto token = secrets_->keychainLoad(kServerAuthTokenAccount).value_or("");
    if (token.empty()) {
        token = randomTokenHex();
        if (!secrets_->keychainSave(kServerAuthTokenAccount, token) ||
            secrets_->keychainLoad(kServerAuthTokenAccount).value_or("") != token) {
            logError("PAIRING server token could not be saved");
            return {Outcome::Kind::tokenNotSaved, {}};
        }
    }
    // Reached only with a token in hand; a kiosk that pairs twice is listed twice.
    window_.pairedKiosks.push_back(kioskId);
    logInfo("PAIRING success: " + kioskId);
    return {Outcome::Kind::paired, std::move(token)};
}

}  // namespace mevo
