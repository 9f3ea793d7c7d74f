#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The shape every pricing sheet shares: a bold title, grouped forms, and a bottom row with
// Cancel and the default (Return) button.
namespace mevo::sheet_frame {

// Window-modal, with a vertical layout holding the title label ("sheetTitle").
QBoxLayout* begin(QDialog& sheet, const char* objectName, const QString& title, QLabel** titleLabel = nullptr);
// A titled group with a form of labelled rows, added to `layout`.
QFormLayout* formSection(QBoxLayout& layout, const QString& title, const char* objectName);
// A text field with its placeholder and accessible name.
QLineEdit* textField(const QString& placeholder, const QString& accessibleName, const char* objectName, QWidget* parent);
// A row of a field followed by a fixed unit sign ("%", "$"); `unit` receives the sign's label.
QWidget* withUnit(QLineEdit* field, const QString& unitText, QLabel** unit = nullptr);
// The divider and the bottom row: "Cancel" ("cancelButton") and the accept button
// ("acceptButton"), which is the default button and starts disabled.
QPushButton* buttonRow(QDialog& sheet, QBoxLayout& layout, const QString& acceptTitle, QPushButton** cancel = nullptr);

}  // namespace mevo::sheet_frame
