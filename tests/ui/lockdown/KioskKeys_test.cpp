/*
 * Checks how a key, its modifiers and an optional chord key become one action, and how a string
 * becomes that chord key. The first test runs a table against a chord on U, with neighbouring rows
 * that change one modifier or the key to show where each rule stops. Both functions use an empty
 * optional to mean that there is no chord.
 */
#include <gtest/gtest.h>

#include "ui/lockdown/KioskKeys.h"

namespace mevo::kiosk_keys_test {

constexpr auto ctrl = Qt::ControlModifier;
constexpr auto alt = Qt::AltModifier;
constexpr auto super = Qt::MetaModifier;
constexpr auto shift = Qt::ShiftModifier;

struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    KioskKeyAction action;
};

TEST(KioskKeysTest, TheRulesApplyInOrder) {
    const std::optional<int> chord = Qt::Key_U;
    // Ctrl+Alt+Super+Q is no chord here, yet it prompts, because Q prompts whenever Ctrl is among
    // the held keys. Plain Q and Alt+Q lack Ctrl and pass.
    const Case cases[] = {
        {Qt::Key_U, ctrl | alt | super, KioskKeyAction::lift},
        {Qt::Key_U, ctrl | alt | super | Qt::KeypadModifier, KioskKeyAction::lift},  // not a held key
        {Qt::Key_U, ctrl | alt | super | shift, KioskKeyAction::pass},               // not the chord
        {Qt::Key_U, ctrl | alt, KioskKeyAction::pass},
        {Qt::Key_J, ctrl | alt | super, KioskKeyAction::pass},
        {Qt::Key_Escape, {}, KioskKeyAction::prompt},
        {Qt::Key_Escape, shift | alt, KioskKeyAction::prompt},
        {Qt::Key_Q, ctrl, KioskKeyAction::prompt},
        {Qt::Key_Q, ctrl | shift, KioskKeyAction::prompt},
        {Qt::Key_Q, ctrl | alt | super, KioskKeyAction::prompt},
        {Qt::Key_Q, {}, KioskKeyAction::pass},
        {Qt::Key_Q, alt, KioskKeyAction::pass},
        {Qt::Key_W, ctrl, KioskKeyAction::swallow},
        {Qt::Key_H, ctrl | shift, KioskKeyAction::swallow},
        {Qt::Key_M, ctrl, KioskKeyAction::swallow},
        {Qt::Key_W, {}, KioskKeyAction::pass},
        {Qt::Key_F4, alt, KioskKeyAction::pass},  // the window manager's, held off by the grab
        {Qt::Key_A, {}, KioskKeyAction::pass},
    };
    for (const Case& c : cases) {
        // One assertion serves the whole table, so the key and modifier bits are printed to tell
        // which row failed.
        EXPECT_EQ(kioskKeyAction(c.key, c.modifiers, chord), c.action) << c.key << " " << c.modifiers.toInt();
    }
    EXPECT_EQ(kioskKeyAction(Qt::Key_U, ctrl | alt | super, std::nullopt), KioskKeyAction::pass);
    // The chord's own letter may be one of the caught ones: the chord comes first.
    EXPECT_EQ(kioskKeyAction(Qt::Key_Q, ctrl | alt | super, Qt::Key_Q), KioskKeyAction::lift);
}

TEST(KioskKeysTest, TheChordLetterIsOneLowerCaseLetter) {
    EXPECT_EQ(chordKeyFor("u"), Qt::Key_U);
    EXPECT_EQ(chordKeyFor("a"), Qt::Key_A);
    EXPECT_EQ(chordKeyFor("z"), Qt::Key_Z);
    // Anything but a single letter from a to z gives no chord at all, not a fallback letter or the
    // first letter of a longer string.
    for (const char* bad : {"", "U", "uu", "1", " ", "\xc3\xa9", "u "}) EXPECT_EQ(chordKeyFor(bad), std::nullopt) << bad;
}

}  // namespace mevo::kiosk_keys_test
