#pragma once

#include <Qt>
#include <optional>
#include <string>

namespace mevo {

// What a key does while the kiosk is locked.
enum class KioskKeyAction {
    pass,     // reaches the window as usual
    lift,     // the release chord: unlocked at once, no PIN
    prompt,   // the exit prompt opens
    swallow,  // nothing happens
};

// In this order: exactly Ctrl+Alt+Super (no Shift; keypad and group bits aside) + the chord
// key lifts; Escape, with any modifiers, prompts; Ctrl(+any)+Q prompts; Ctrl(+any)+W, H, M
// are swallowed; the rest passes. `chordKey` is a Qt::Key_A to Qt::Key_Z; none: no chord.
KioskKeyAction kioskKeyAction(int key, Qt::KeyboardModifiers modifiers, std::optional<int> chordKey);

// The chord's key for the setting's text: one letter "a" to "z"; none for anything else.
std::optional<int> chordKeyFor(const std::string& letter);

}  // namespace mevo
