#pragma once

#include <QString>

class QLabel;

namespace mevo {

// Text from kiosks, guests, disks and outside services reaches widgets that would read it as
// markup or mnemonics. One helper per kind of widget, so it is shown exactly as it came.

// For a tooltip: text Qt would take for markup is escaped.
QString plainTextToolTip(const QString& text);

// For button, action, menu entry, check box and group box texts: "&" would mark a mnemonic.
QString mnemonicEscaped(const QString& text);

// For a QLabel: plain text format first, then the text.
void setPlainText(QLabel* label, const QString& text);

// Bidirectional overrides and isolates (U+202A-202E, U+2066-2069) let a name show reversed
// ("gnp.exe" as "exe.png"): removed wherever kiosk-supplied text is shown.
QString withoutBidiControls(const QString& text);

}  // namespace mevo
