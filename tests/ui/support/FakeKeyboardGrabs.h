#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/KeyboardGrabs.h"
#include "ui/lockdown/DesktopKeyboard.h"

namespace mevo::testing {

// Stands for the X server's grabs offscreen: records what was asked and refuses on request.
class FakeKeyboardGrabs final : public x11::KeyboardGrabs {
public:
    std::optional<std::string> refuseKeyboard;
    std::optional<std::string> refuseControlKey;
    std::vector<std::uint32_t> keyboardGrabs;  // the window of each grab asked for
    int releases = 0;
    bool holdsKeyboard = false;
    std::vector<std::uint32_t> controlKeys;

    std::optional<std::string> grabKeyboard(std::uint32_t window) override {
        keyboardGrabs.push_back(window);
        if (refuseKeyboard) return refuseKeyboard;
        holdsKeyboard = true;
        return std::nullopt;
    }
    void releaseKeyboard() override {
        ++releases;
        holdsKeyboard = false;
    }
    std::optional<std::string> grabControlKey(std::uint32_t keysym) override {
        controlKeys.push_back(keysym);
        return refuseControlKey;
    }
    bool isControlKeyPress(const void*) const override { return false; }
};

// A keyboard whose grabs are `fake` (owned by the keyboard; the pointer stays for the test).
inline DesktopKeyboard fakeDesktopKeyboard(FakeKeyboardGrabs*& fake) {
    auto grabs = std::make_unique<FakeKeyboardGrabs>();
    fake = grabs.get();
    return DesktopKeyboard{std::move(grabs), {}};
}

}  // namespace mevo::testing
