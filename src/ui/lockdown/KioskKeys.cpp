/*
 * Decides from its arguments alone what a key press does under the lock, and turns the setting's
 * letter into a Qt key.
 */
#include "ui/lockdown/KioskKeys.h"

namespace mevo {

KioskKeyAction kioskKeyAction(int key, Qt::KeyboardModifiers modifiers, std::optional<int> chordKey) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Tested first: with "q" as the chord key, the Ctrl+Q rule below would otherwise open the
    // prompt.
    if (chordKey && key == *chordKey && held == (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return KioskKeyAction::lift;
    }
    if (key == Qt::Key_Escape) return KioskKeyAction::prompt;
    if (held.testFlag(Qt::ControlModifier)) {
        if (key == Qt::Key_Q) return KioskKeyAction::prompt;
        if (key == Qt::Key_W || key == Qt::Key_H || key == Qt::Key_M) return KioskKeyAction::swallow;
    }
    return KioskKeyAction::pass;
}

std::optional<int> chordKeyFor(const std::string& letter) {
    if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'z') return std::nullopt;
    // Qt's letter keys are consecutive, so "c" gives Qt::Key_A + 2, which is Qt::Key_C.
    return Qt::Key_A + (letter[0] - 'a');
}

}  // namespace mevo
