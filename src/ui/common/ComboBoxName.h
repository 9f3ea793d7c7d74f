#pragma once

#include <QString>

class QComboBox;

namespace mevo {

// Names `combo` for screen readers. Qt on Linux gives a combo box its current value as its
// accessible name and tells what it is for only through a label whose buddy it is; where no
// visible label is its buddy, a hidden one carrying `name` follows the combo box from parent
// to parent. Calling it again renames.
void nameComboBox(QComboBox& combo, const QString& name);

}  // namespace mevo
