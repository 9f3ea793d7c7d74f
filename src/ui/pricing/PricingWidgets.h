#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "models/TextTone.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The small pieces the pricing pane and its sheets are built from.
namespace mevo::pricing_widgets {

// Plain text in a tone; `small` for the second line of a row and captions.
QLabel* textLabel(const QString& text, QWidget* parent, TextTone tone = TextTone::primary, bool small = false);
QLabel* textLabel(const std::string& text, QWidget* parent, TextTone tone = TextTone::primary, bool small = false);
// The "·" between the parts of a row's line, fainter than the texts beside it.
QLabel* separatorDot(QWidget* parent);
// A borderless button with a symbol drawn in `color` (the red trash of a delete).
QPushButton* symbolButton(std::string_view symbol, const QString& accessibleName, TextTone tone, QWidget* parent);
// The red trash button that ends a row, named with the row's item ("Delete Summer Sale").
QPushButton* deleteButton(QWidget* parent, const QString& item = {});
// A borderless "plus.circle" button under a list.
QPushButton* addButton(const QString& title, QWidget* parent);
// A switch without a visible label (its accessible name says what it switches).
QCheckBox* rowSwitch(bool on, const QString& accessibleName, QWidget* parent);

// A list's rows live in a holder of their own that is replaced whole on every change: the
// old holder is renamed, hidden and deleted later, since the click that changed the list may
// come from one of its rows.
QVBoxLayout* freshRows(QWidget*& holder, const char* objectName, QBoxLayout* section, int index);

}  // namespace mevo::pricing_widgets
