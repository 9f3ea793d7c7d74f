/*
 * Provides the building blocks for settings panes: a scrolling column, titled form sections, and
 * switches and radio rows whose state can follow a ConfigurationModel. A pane starts with
 * paneColumn(), adds its sections, and ends with finishPaneColumn(), which puts the content into
 * the scroll area. Widgets get parents inside that content, so they are destroyed with it.
 */
#include "ui/settings/ProfileControls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/common/OutsideText.h"
#include "ui/common/PaneWidgets.h"
#include "ui/settings/ConfigurationBindings.h"

namespace mevo {

PaneColumn paneColumn(QScrollArea& pane, const char* objectName) {
    pane.setObjectName(objectName);
    pane.setWidgetResizable(true);
    pane.setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(&pane);
    return {content, new QVBoxLayout(content)};
}

// Call once, after the last section: the stretch keeps the sections at the top, and setWidget()
// hands the content to the scroll area.
void finishPaneColumn(QScrollArea& pane, const PaneColumn& column) {
    column.column->addStretch(1);
    pane.setWidget(column.content);
}

QFormLayout* formSection(const QString& title, const PaneColumn& column) {
    auto* box = titledSection(title, column.content);
    auto* form = new QFormLayout(box);
    column.column->addWidget(box);
    return form;
}

void captionSection(const char* objectName, const QString& text, const PaneColumn& column) {
    column.column->addWidget(secondaryText(objectName, text, column.content));
}

QCheckBox* addSwitch(QFormLayout* form, const QString& label, const char* objectName, ConfigurationModel& model,
                     const char* name, bool ConfigurationModel::Fields::*member, const QString& help) {
    // "Allow shift & zoom" must not lose its "&" to a mnemonic.
    auto* control = new QCheckBox(mnemonicEscaped(label), form->parentWidget());
    control->setObjectName(objectName);
    control->setAccessibleName(label);
    if (!help.isEmpty()) control->setToolTip(help);
    bindSwitch(control, model, name, member);
    form->addRow(control);
    return control;
}

// Sets the state now, then follows the model. The control is the connection's context, so the link
// ends with it; `name` is kept as a bare pointer and must outlive the connection, as a string
// literal does.
void enableWhile(QWidget* control, ConfigurationModel& model, const char* name, bool ConfigurationModel::Fields::*member) {
    control->setEnabled(model.fields().*member);
    QObject::connect(&model, &ConfigurationModel::fieldChanged, control, [control, &model, name, member](const QString& changed) {
        if (changed == QLatin1String(name)) control->setEnabled(model.fields().*member);
    });
}

QButtonGroup* addRadioRow(QFormLayout* form, const QString& label, const char* objectName, const QStringList& choices) {
    auto* row = new QWidget(form->parentWidget());
    auto* buttons = new QVBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(row);
    group->setObjectName(objectName);
    for (int index = 0; index < choices.size(); ++index) {
        auto* button = new QRadioButton(choices[index], row);
        buttons->addWidget(button);
        // The position in `choices` becomes the button's id, the number showChoice() expects: the
        // second choice is 1.
        group->addButton(button, index);
    }
    form->addRow(label, row);
    return group;
}

// An id without a button leaves the whole row unchecked, so a value outside the choices is not
// shown as one of them.
void showChoice(QButtonGroup& group, int id) {
    if (auto* button = group.button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its last checked button.
    group.setExclusive(false);
    for (auto* button : group.buttons()) button->setChecked(false);
    group.setExclusive(true);
}

}  // namespace mevo
