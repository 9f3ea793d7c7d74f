#pragma once

#include <string>

#include "ui/settings/ConfigurationModel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace mevo {

// Binds a control to one field of the window both ways: it shows the field now and whenever
// the field changes, and each edit sets the field. Two controls bound to one field agree.
void bindSwitch(QCheckBox* control, ConfigurationModel& model, const char* name, bool ConfigurationModel::Fields::*member);
void bindText(QLineEdit* control, ConfigurationModel& model, const char* name,
              std::string ConfigurationModel::Fields::*member);
// Each choice's data is the value it stands for; a held value none of them has selects none
// and stays until staff pick one.
void bindChoiceData(QComboBox* control, ConfigurationModel& model, const char* name,
                    std::string ConfigurationModel::Fields::*member);

}  // namespace mevo
