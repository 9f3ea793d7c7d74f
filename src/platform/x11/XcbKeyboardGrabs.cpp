/*
 * Takes keyboard grabs over a borrowed XCB connection and recognises the hot key among its events.
 * grabKeyboard() and grabControlKey() wait for the server's answer and turn a refusal into text,
 * while releases are only sent. A granted grabControlKey() stores the key code, and it also
 * records which lock modifiers to overlook; isControlKeyPress() compares events with both, so it
 * answers false until a grab has succeeded.
 */
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include "platform/x11/KeyboardGrabs.h"

namespace mevo::x11 {

namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;

// XCB hands out replies, errors and keycode lists as malloc'd memory that the caller must free, so
// plain delete would be wrong for them.
struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

std::string grabStatusText(std::uint8_t status) {
    switch (status) {
    case XCB_GRAB_STATUS_ALREADY_GRABBED: return "another program holds the keyboard";
    case XCB_GRAB_STATUS_INVALID_TIME: return "the grab came too late";
    case XCB_GRAB_STATUS_NOT_VIEWABLE: return "the window is not shown yet";
    case XCB_GRAB_STATUS_FROZEN: return "the keyboard is frozen by another grab";
    default: return "status " + std::to_string(status);
    }
}

std::string errorText(const xcb_generic_error_t& error) {
    // The server answers a passive grab with an access error when another client already holds the
    // same key and modifiers.
    if (error.error_code == XCB_ACCESS) return "another program holds these keys";
    return "X error " + std::to_string(error.error_code);
}

class XcbKeyboardGrabs final : public KeyboardGrabs {
public:
    explicit XcbKeyboardGrabs(xcb_connection_t* connection)
        : connection_(connection), symbols_(xcb_key_symbols_alloc(connection)) {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        root_ = xcb_setup_roots_iterator(setup).data->root;
    }
    // Frees the symbol table only; the connection belongs to the caller.
    ~XcbKeyboardGrabs() override {
        if (symbols_) xcb_key_symbols_free(symbols_);
    }
    XcbKeyboardGrabs(const XcbKeyboardGrabs&) = delete;
    XcbKeyboardGrabs& operator=(const XcbKeyboardGrabs&) = delete;

    std::optional<std::string> grabKeyboard(std::uint32_t window) override {
        xcb_generic_error_t* rawError = nullptr;
        // Owner events on: keys for our other windows (the exit prompt) are reported to them.
        XcbReply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(
            connection_,
            xcb_grab_keyboard(connection_, 1, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            &rawError));
        XcbReply<xcb_generic_error_t> error(rawError);
        // The request can fail in two ways: an X error, such as for a window that does not exist,
        // or a proper reply whose status says the grab was not granted. Both must be checked.
        if (error) return errorText(*error);
        if (!reply) return "the X server did not answer";
        if (reply->status != XCB_GRAB_STATUS_SUCCESS) return grabStatusText(reply->status);
        return std::nullopt;
    }

    void releaseKeyboard() override {
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        // XCB only queues the request; without the flush the keyboard could stay grabbed until
        // something else is sent.
        xcb_flush(connection_);
    }

    std::optional<std::string> grabControlKey(std::uint32_t keysym) override {
        if (!symbols_) return "no keyboard map";
        const std::unique_ptr<xcb_keycode_t, FreeDeleter> codes(xcb_key_symbols_get_keycode(symbols_, keysym));
        // The list ends with XCB_NO_SYMBOL, so that value in first place means an empty list. When
        // several keys type the symbol, only the first is grabbed.
        if (!codes || codes.get()[0] == XCB_NO_SYMBOL) return "no key types that symbol";
        const xcb_keycode_t code = codes.get()[0];
        const std::uint16_t numLock = numLockMask();
        ignoredModifiers_ = XCB_MOD_MASK_LOCK | numLock;
        // A passive grab matches the modifiers exactly, so each lock state needs its own. With Num
        // Lock on Mod2 (0x10), Caps Lock 0x02 and Ctrl 0x04, the four are 0x04, 0x06, 0x14 and
        // 0x16. Without a Num Lock modifier the last two repeat the first two, which the server
        // accepts from the same client.
        const std::uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, numLock, std::uint16_t(XCB_MOD_MASK_LOCK | numLock)};
        std::optional<std::string> failure;
        for (std::uint16_t extra : variants) {
            const std::uint16_t modifiers = XCB_MOD_MASK_CONTROL | extra;
            // The checked request waits for the server's verdict on this grab, so a refusal is
            // known here instead of arriving later as an event.
            XcbReply<xcb_generic_error_t> error(xcb_request_check(
                connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, code, XCB_GRAB_MODE_ASYNC,
                                                  XCB_GRAB_MODE_ASYNC)));
            if (error && !failure) failure = errorText(*error);
        }
        if (failure) {
            // All or nothing: a half-held hot key would work only with Caps Lock on, say.
            for (std::uint16_t extra : variants) xcb_ungrab_key(connection_, code, root_, XCB_MOD_MASK_CONTROL | extra);
            xcb_flush(connection_);
            return failure;
        }
        // Set only after all the variants were granted.
        hotKey_ = code;
        return std::nullopt;
    }

    bool isControlKeyPress(const void* event) const override {
        if (!hotKey_ || !event) return false;
        const auto* generic = static_cast<const xcb_generic_event_t*>(event);
        // The top bit marks events sent by another client through SendEvent; masking it off leaves
        // the event type.
        if ((generic->response_type & 0x7f) != XCB_KEY_PRESS) return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(event);
        constexpr std::uint16_t keyboardModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL |
                                                    XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 |
                                                    XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
        // `state` also carries the pointer buttons, which the first mask drops. With Num Lock on
        // Mod2, Ctrl + Num Lock is 0x14 and leaves 0x04, a match; Ctrl + Shift leaves 0x05 and is
        // no match.
        const std::uint16_t held = press->state & keyboardModifiers & ~ignoredModifiers_;
        return press->detail == *hotKey_ && held == XCB_MOD_MASK_CONTROL;
    }

private:
    // The modifier bit Num Lock sets (usually Mod2); none when no key is Num Lock.
    std::uint16_t numLockMask() const {
        if (!symbols_) return 0;
        const std::unique_ptr<xcb_keycode_t, FreeDeleter> numLock(xcb_key_symbols_get_keycode(symbols_, kNumLockKeysym));
        if (!numLock || numLock.get()[0] == XCB_NO_SYMBOL) return 0;
        XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
            xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
        // Without a mapping Num Lock counts as no modifier, and the hot key is grabbed for Caps
        // Lock on and off only.
        if (!mapping) return 0;
        const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        // The key codes come as eight rows of `perModifier` entries, from Shift, Lock and Control
        // to Mod1 through Mod5, and the row number is the modifier's bit. With 4 per row, Num Lock
        // at index 17 is in row 4, which gives 0x10, Mod2.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                if (keys[modifier * perModifier + i] == numLock.get()[0]) return std::uint16_t(1u << modifier);
            }
        }
        return 0;
    }

    xcb_connection_t* connection_;
    xcb_key_symbols_t* symbols_;
    xcb_window_t root_ = 0;
    std::optional<xcb_keycode_t> hotKey_;
    // Caps Lock alone until grabControlKey() has looked up Num Lock.
    std::uint16_t ignoredModifiers_ = XCB_MOD_MASK_LOCK;
};

}  // namespace

// The connection must outlive the returned object, which keeps the bare pointer.
std::unique_ptr<KeyboardGrabs> xcbKeyboardGrabs(xcb_connection_t* connection) {
    return std::make_unique<XcbKeyboardGrabs>(connection);
}

}  // namespace mevo::x11
