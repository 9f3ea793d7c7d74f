#pragma once

#include <QAccessible>

class QLabel;
class QWidget;

namespace mevo {

// Screen readers skip an object without a role (a widget painting its own text reads as a
// "filler") and find headings only by their role. This gives `widget` a text role
// (QAccessible::StaticText, QAccessible::Heading), named by its accessible name or, for a
// label, its text. Whatever Qt made for the widget before is dropped, so it may be called
// after the widget got its text.
void setAccessibleTextRole(QWidget& widget, QAccessible::Role role);

// A pane's or a section's title: read as a heading.
void markAsHeading(QLabel& label);

}  // namespace mevo
