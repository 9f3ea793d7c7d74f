#pragma once

#include <QComboBox>
#include <QString>

namespace mevo {

// The theme picker of the theme screens' top bars: "themePicker", at most 280 wide, sized to
// the longest display name.
QComboBox* themePickerBox(const QString& accessibleName, QWidget* parent);

}  // namespace mevo
