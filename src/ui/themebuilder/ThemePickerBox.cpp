/*
 * Builds an empty combo box for choosing a theme, owned by `parent`; filling it is left to the
 * caller.
 */
#include "ui/themebuilder/ThemePickerBox.h"

#include "ui/common/ComboBoxName.h"

namespace mevo {

QComboBox* themePickerBox(const QString& accessibleName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName("themePicker");
    nameComboBox(*box, accessibleName);
    box->setMaximumWidth(280);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

}  // namespace mevo
