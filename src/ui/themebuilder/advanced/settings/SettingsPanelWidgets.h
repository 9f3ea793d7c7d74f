#pragma once

#include <QString>
#include <functional>
#include <string_view>

#include "models/Theme.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace mevo {

class ThemeBuilderViewModel;

// The look the screen-wide settings panels share: a column of parts aligned to the leading
// edge, a title in the callout size at medium weight, help texts and sub-headings in the
// caption size in the secondary colour.
// A panel named `name` that starts with its title and, unless empty, its help text.
QWidget* settingsPanel(const char* name, const QString& title, const QString& help, QWidget* parent);
QVBoxLayout* panelColumn(QWidget* panel);
QLabel* panelTitle(const QString& text, QWidget* parent);
QLabel* panelHelp(const QString& text, QWidget* parent);
QLabel* panelSubheading(const QString& text, QWidget* parent);

// A rounded text field ("field_" + field) tied to the draft: every edit writes `write` at
// once; a draft change shows `shown` unless the field already shows it, so typing keeps
// focus and cursor.
QLineEdit* draftTextField(ThemeBuilderViewModel& model, std::string_view field, const QString& placeholder,
                          std::function<QString(const Theme&)> shown, std::function<void(Theme&, const QString&)> write,
                          QWidget* parent);

// A switch ("switch_" + field) tied to the draft: on while `isOn`, and a toggle by staff
// writes `write`.
QCheckBox* draftSwitch(ThemeBuilderViewModel& model, std::string_view field, const QString& label,
                       std::function<bool(const Theme&)> isOn, std::function<void(Theme&, bool)> write,
                       QWidget* parent);

}  // namespace mevo
