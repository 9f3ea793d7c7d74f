#pragma once

#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QObject;
class QWidget;

namespace mevo::testing {

// Walks the shown widgets of `root` (a window, shown and active) as a keyboard and
// screen-reader user would, and returns one line per dead end found:
// - an interactive control (button, field, picker, check box, slider, item view) with no
//   accessible name and no buddy label;
// - a shown text that has no role (a widget painting its own text), which screen readers pass
//   over as a filler;
// - two shown buttons (check boxes, switches) with the same name, so the name alone does not
//   say what each acts on;
// - an enabled control that takes focus which a Tab cycle from the first one never reaches;
// - a stop of the Tab cycle with no name, or one that keeps Tab for itself (or goes round
//   inside it without end).
// Checkable buttons of one exclusive group count as one stop (arrows move inside the group).
// The Tab presses are bounded. Empty when the walk met nothing.
QStringList accessibilityFaults(QWidget& root);

// The name a screen reader is given for `widget`, as Qt gives it: its accessible name, else
// the text of a sibling label whose buddy it is or its group's title, else (buttons) its
// text. A combo box's name is its label relation only: Qt on Linux names it by its value.
QString spokenName(const QWidget& widget);

// Runs `action` (QAccessibleActionInterface::pressAction(), toggleAction()...) on the
// accessible object of `object` or of `face`, as a screen reader does over the bus; false when
// the object does not offer that action.
bool doAccessibleAction(QObject& object, const QString& action);
bool doAccessibleAction(QAccessibleInterface& face, const QString& action);
// The first accessible object named `name` under `root` (nearest first, bounded), or null.
QAccessibleInterface* accessibleDescendant(QAccessibleInterface& root, const QString& name);

}  // namespace mevo::testing
