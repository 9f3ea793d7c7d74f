/*
 * Ties a Qt control to one member of the model's fields in both directions. A user's edit goes
 * into model.set(), which emits fieldChanged with the member's name, and the controls bound under
 * that name then read the field again. The round trip ends because set() ignores a value equal to
 * the held one. The lambdas keep the bare name pointer, so it must stay valid as long as the
 * connections do; a string literal does.
 */
#include "ui/settings/ConfigurationBindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace mevo {

void bindSwitch(QCheckBox* control, ConfigurationModel& model, const char* name, bool ConfigurationModel::Fields::*member) {
    control->setChecked(model.fields().*member);
    // toggled also fires when the code below calls setChecked; set() then finds the value already
    // held and stops there.
    QObject::connect(control, &QCheckBox::toggled, &model,
                     [&model, name, member](bool on) { model.set(name, member, on); });
    QObject::connect(&model, &ConfigurationModel::fieldChanged, control, [control, &model, name, member](const QString& changed) {
        if (changed == QLatin1String(name)) control->setChecked(model.fields().*member);
    });
}

void bindText(QLineEdit* control, ConfigurationModel& model, const char* name,
              std::string ConfigurationModel::Fields::*member) {
    control->setText(QString::fromStdString(model.fields().*member));
    // textEdited fires for typing but not for setText, so a refresh from the model does not come
    // back as an edit.
    QObject::connect(control, &QLineEdit::textEdited, &model,
                     [&model, name, member](const QString& text) { model.set(name, member, text.toStdString()); });
    QObject::connect(&model, &ConfigurationModel::fieldChanged, control, [control, &model, name, member](const QString& changed) {
        if (changed != QLatin1String(name)) return;
        const auto text = QString::fromStdString(model.fields().*member);
        // Setting the same text would move the cursor of the field being typed in.
        if (control->text() != text) control->setText(text);
    });
}

void bindChoiceData(QComboBox* control, ConfigurationModel& model, const char* name,
                    std::string ConfigurationModel::Fields::*member) {
    const auto show = [control, &model, member] {
        // findData gives -1 when no choice matches, and index -1 clears the selection.
        control->setCurrentIndex(control->findData(QString::fromStdString(model.fields().*member)));
    };
    show();
    // activated fires only for a user's pick, so showing index -1 cannot overwrite the held value.
    QObject::connect(control, &QComboBox::activated, &model, [control, &model, name, member](int index) {
        if (index >= 0) model.set(name, member, control->itemData(index).toString().toStdString());
    });
    QObject::connect(&model, &ConfigurationModel::fieldChanged, control, [show, name](const QString& changed) {
        if (changed == QLatin1String(name)) show();
    });
}

}  // namespace mevo
