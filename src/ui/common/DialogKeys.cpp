/*
 * Accepting a ShortcutOverride event makes Qt deliver the key as an ordinary press instead of
 * triggering a shortcut.
 */
#include "ui/common/DialogKeys.h"

#include <QKeyEvent>

namespace mevo {

bool claimDefaultKeys(QEvent* event) {
    // Checked before the cast, which is valid only for key events.
    if (event->type() != QEvent::ShortcutOverride) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    event->accept();
    return true;
}

}  // namespace mevo
