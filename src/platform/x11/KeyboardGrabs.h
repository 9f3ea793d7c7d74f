#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace mevo::x11 {

// The keyboard grabs of the X server that the kiosk lockdown and the pointer hot key need.
// One per connection, used on the thread that owns the connection (the toolkit's).
class KeyboardGrabs {
public:
    virtual ~KeyboardGrabs() = default;

    // An active grab of the whole keyboard for `window`, so the window manager's shortcuts and
    // program switching never see a key. Keys meant for another window of this client still
    // reach it (an alert over the locked window types as usual). None when granted, else why not.
    virtual std::optional<std::string> grabKeyboard(std::uint32_t window) = 0;
    virtual void releaseKeyboard() = 0;

    // A passive grab on the root window of Ctrl + the key that types `keysym`, also with Caps
    // Lock and Num Lock on, so it is pressed anywhere on the desktop. None when granted, else
    // why not (another client holds the keys, no key types the symbol).
    virtual std::optional<std::string> grabControlKey(std::uint32_t keysym) = 0;
    // Whether `event` (an xcb_generic_event_t) is a press of the key grabbed above with Ctrl
    // alone (Caps Lock and Num Lock aside).
    virtual bool isControlKeyPress(const void* event) const = 0;
};

// Grabs over a connection the caller keeps open (Qt's), on its default screen's root window.
std::unique_ptr<KeyboardGrabs> xcbKeyboardGrabs(xcb_connection_t* connection);

}  // namespace mevo::x11
