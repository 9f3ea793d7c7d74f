#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "state/OverrideRows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace mevo {

class Badge;
class OverrideStepper;

// One override row of the selected kiosk: the Override checkbox, the label with its badge
// and help text, and either the fleet text or the kind's editor. It keeps nothing: present()
// puts the stored state in place without signalling, and only the user's changes call
// `store` (a value in stored form) or `remove`.
class OverrideRowWidget : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const std::string& key, const std::string& value)> store;
        std::function<void(const std::string& key)> remove;
    };

    OverrideRowWidget(const OverrideRow& row, Actions actions, QWidget* parent = nullptr);
    const OverrideRow& row() const { return row_; }
    // `value`: the kiosk's override, none when it follows the fleet. A text field being
    // typed in keeps its text and cursor when the value is the one it shows.
    void present(const KioskSettings& fleet, const std::optional<std::string>& value);

private:
    void buildEditor();
    void overrideToggled(bool on);

    const OverrideRow& row_;
    Actions actions_;
    KioskSettings fleet_;
    QCheckBox* overrideBox_ = nullptr;
    Badge* badge_ = nullptr;
    QStackedWidget* value_ = nullptr;
    QLabel* fleetText_ = nullptr;
    QCheckBox* toggle_ = nullptr;
    OverrideStepper* stepper_ = nullptr;
    QComboBox* picker_ = nullptr;
    QLineEdit* field_ = nullptr;
};

}  // namespace mevo
