/*
 * Sets the description before raising the alert, so a listener reacting to the event finds the new
 * text.
 */
#include "ui/common/Announcer.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QWidget>

namespace mevo {

void AccessibleAnnouncer::announce(QWidget& source, const QString& text) {
    source.setAccessibleDescription(text);
    QAccessibleEvent alert(&source, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace mevo
