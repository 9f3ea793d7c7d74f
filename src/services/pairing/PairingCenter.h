#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/SteadyClock.h"

namespace mevo {

class SecretStore;

// How kiosks get the server token without anyone typing it: staff open a ten-minute window
// showing a six-digit code, and a kiosk that sends the code receives the token. Ten wrong
// codes close the window. The window does not outlive the process; the token outlives every
// window. One per process; every call may come from any thread.
class PairingCenter {
public:
    static constexpr std::chrono::seconds kWindowLength{600};
    static constexpr std::int64_t kMaxFailedAttempts = 10;

    // Cryptographically random bytes (randomBytes in the program).
    using RandomBytes = std::function<std::vector<std::uint8_t>(std::size_t)>;

    PairingCenter(std::shared_ptr<SecretStore> secrets, std::shared_ptr<const SteadyClock> clock = systemSteadyClock(),
                  RandomBytes random = nullptr);

    // Opens a new window (a running one is replaced: its code stops working at once) and
    // returns its code.
    std::string openWindow();
    void closeWindow();
    bool isOpen() const;

    struct Outcome {
        enum class Kind { notOpen, wrongCode, paired, tokenNotSaved };
        Kind kind = Kind::notOpen;
        std::string token;  // with `paired`
    };
    // The window check, the code check and the token are one step, so a window closing in
    // between is answered as closed. A code sent to a closed window is not counted.
    Outcome pair(const std::string& code, const std::string& kioskId);

    // What the pairing pane shows.
    struct Window {
        std::string code;  // empty when closed
        SteadyClock::TimePoint expiresAt;
        std::int64_t failedAttempts = 0;
        std::vector<std::string> pairedKiosks;
    };
    Window window() const;

private:
    bool isOpenLocked() const;
    void closeLocked();
    std::string drawCode();

    const std::shared_ptr<SecretStore> secrets_;
    const std::shared_ptr<const SteadyClock> clock_;
    const RandomBytes random_;
    mutable std::mutex mutex_;
    Window window_;  // guarded by mutex_
};

}  // namespace mevo
