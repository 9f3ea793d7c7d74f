#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

#include "ui/settings/ConfigurationModel.h"

class QCheckBox;
class QFormLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace mevo {

// The scrolling column of a settings pane: `pane` scrolls `content`, whose sections stack in
// `column` above a stretch the pane adds last (finishPaneColumn).
struct PaneColumn {
    QWidget* content = nullptr;
    QVBoxLayout* column = nullptr;
};
PaneColumn paneColumn(QScrollArea& pane, const char* objectName);
void finishPaneColumn(QScrollArea& pane, const PaneColumn& column);

// A titled section of the column laid out as a form.
QFormLayout* formSection(const QString& title, const PaneColumn& column);
// A section without a header: one caption in the secondary tone.
void captionSection(const char* objectName, const QString& text, const PaneColumn& column);

// A switch bound to a flag field, added as a full row of `form`; `help` becomes its tooltip.
QCheckBox* addSwitch(QFormLayout* form, const QString& label, const char* objectName, ConfigurationModel& model,
                     const char* name, bool ConfigurationModel::Fields::*member, const QString& help = {});

// `control` is editable only while the flag `name` is on; its own value is left alone.
void enableWhile(QWidget* control, ConfigurationModel& model, const char* name, bool ConfigurationModel::Fields::*member);

// A labelled form row of radio buttons, one per choice in order, in an exclusive group whose
// ids are the choices' indexes. The group is named `objectName`.
QButtonGroup* addRadioRow(QFormLayout* form, const QString& label, const char* objectName, const QStringList& choices);

// Checks the group's button `id`, or none when `id` is -1 (a value none of the choices has).
void showChoice(QButtonGroup& group, int id);

// Binds an exclusive group to a field: button i stands for values[i]. A held value that none
// of the buttons has checks none and stays until staff click one.
template <typename T>
void bindChoices(QButtonGroup& group, const std::vector<T>& values, ConfigurationModel& model, const char* name,
                 T ConfigurationModel::Fields::*member) {
    const auto show = [&group, values, &model, member] {
        int id = -1;
        for (std::size_t index = 0; index < values.size(); ++index) {
            if (values[index] == model.fields().*member) id = static_cast<int>(index);
        }
        showChoice(group, id);
    };
    show();
    QObject::connect(&group, &QButtonGroup::idClicked, &model, [&model, values, name, member](int id) {
        if (id >= 0 && static_cast<std::size_t>(id) < values.size()) model.set(name, member, values[static_cast<std::size_t>(id)]);
    });
    QObject::connect(&model, &ConfigurationModel::fieldChanged, &group, [show, name](const QString& changed) {
        if (changed == QLatin1String(name)) show();
    });
}

}  // namespace mevo
