#pragma once

// The advanced builder with one element or settings item in its inspector column, and the
// ways a test reads and works the column's controls.

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/themebuilder/AdvancedThemeBuilderFixture.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/advanced/InspectorColumn.h"

namespace mevo::testing {

class ElementInspectorFixture : public AdvancedThemeBuilderFixture {
public:
    void openOn(const Theme& theme) {
        storeAndSelect("A", theme);
        openBuilder();
    }
    void inspect(const std::string& slot) {
        builder->selectSlot(slot);
        settleBuilder();
    }
    void openSettings(const std::string& screen, const std::string& section) {
        builder->selectScreen(screen);
        builder->clickRow("section:" + section);
        settleBuilder();
    }
    QWidget* panel() { return builder->inspector().panel(); }
    template <typename T = QWidget>
    T* control(const QString& name) {
        return panel()->findChild<T*>(name);
    }
    bool shown(const QString& name) {
        auto* found = control(name);
        return found && found->isVisibleTo(panel());
    }
    void click(const QString& name) {
        auto* button = control<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        settleBuilder();
    }
    // The colour the well of `field` shows, as "#RRGGBB".
    QString wellColor(const std::string& field) {
        auto* well = control<ColorWell>(QString::fromStdString("colorWell_" + field));
        return well ? well->colorText() : QString("(no well)");
    }
    // Opens the picker of the well of `field`, which answers `chosen` (none: cancelled).
    void pickColor(const std::string& field, std::optional<QColor> chosen, std::vector<QColor> steps = {}) {
        dialogs.answerColor(chosen, std::move(steps));
        auto* well = control<ColorWell>(QString::fromStdString("colorWell_" + field));
        ASSERT_NE(well, nullptr) << field;
        well->findChild<QToolButton*>("colorSwatch")->click();
        settleBuilder();
    }
    QString labelText(const QString& name) {
        auto* label = control<QLabel>(name);
        return label ? label->text() : QString("(no label)");
    }
    void edit(const std::function<void(Theme&)>& change) {
        Theme draft = model->draft();
        change(draft);
        model->setDraft(draft);
        settleBuilder();
    }
};

}  // namespace mevo::testing
