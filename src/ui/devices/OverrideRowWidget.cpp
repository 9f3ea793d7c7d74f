/*
 * Shows one setting with a check box that decides whether the kiosk overrides it, and either the
 * fleet's value or an editor beside it. User actions do not change the row's stored state
 * directly: they call the store or remove action, and the owner answers by calling present with
 * the resulting value. present therefore has to update the controls without setting off those
 * actions again. The row's kind picks one of four editors, and the pointers to the other three
 * stay null.
 */
#include "ui/devices/OverrideRowWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/common/Badge.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/devices/OverrideStepper.h"

namespace mevo {
namespace {

constexpr int kEditorWidth = 160;
constexpr int kToggleWidth = 44;
constexpr int kFlagColumnWidth = 80;

}  // namespace

// Builds the row in its blank state; present must be called before it shows real values. The
// toggled signal is connected last, once the parts exist.
OverrideRowWidget::OverrideRowWidget(const OverrideRow& row, Actions actions, QWidget* parent)
    : QWidget(parent), row_(row), actions_(std::move(actions)) {
    setObjectName(QString("overrideRow_") + row.key);
    setToolTip(row.help);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 2, 0, 2);

    overrideBox_ = new QCheckBox(this);
    overrideBox_->setObjectName("overrideCheckBox");
    overrideBox_->setAccessibleName(QString("Override ") + row.label);
    line->addWidget(overrideBox_, 0, Qt::AlignVCenter);

    auto* labels = new QVBoxLayout;
    labels->setSpacing(1);
    auto* title = new QHBoxLayout;
    auto* label = new QLabel(row.label, this);
    label->setObjectName("rowLabel");
    title->addWidget(label);
    badge_ = new Badge({"Override", {}, {.tone = TextTone::orange, .fillOpacity = 0.15}}, this);
    badge_->setObjectName("overrideBadge");
    title->addWidget(badge_);
    title->addStretch(1);
    labels->addLayout(title);
    auto* help = secondaryText("rowHelp", row.help, this);
    help->setWordWrap(false);  // one line; the whole text is the row's tooltip
    help->setFont(scaledFont(help->font(), 0.85));
    labels->addWidget(help);
    line->addLayout(labels, 1);

    value_ = new QStackedWidget(this);
    // An on/off row reserves 80 and the other kinds 160.
    const int column = row.kind == OverrideKind::onOff ? kFlagColumnWidth : kEditorWidth;
    // The value columns line up at this width; a long fleet text (a mode's title) may widen it.
    value_->setMinimumWidth(column);
    fleetText_ = new QLabel(value_);
    fleetText_->setObjectName("fleetText");
    fleetText_->setTextFormat(Qt::PlainText);
    fleetText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fleetText_->setFont(scaledFont(fleetText_->font(), 0.85));
    setTone(*fleetText_, TextTone::secondary);
    // Added before the editor, so the fleet text is page 0 and the editor page 1, the numbers
    // present uses.
    value_->addWidget(fleetText_);
    buildEditor();
    line->addWidget(value_, 0, Qt::AlignVCenter);

    connect(overrideBox_, &QCheckBox::toggled, this, &OverrideRowWidget::overrideToggled);
}

// Creates the editor for the row's kind and connects it to the store action. Values are stored as
// strings whatever the kind: "true" or "false", a decimal number, a choice's value or the text
// itself.
void OverrideRowWidget::buildEditor() {
    auto* holder = new QWidget(value_);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the editor to the right edge, in line with the right-aligned fleet text.
    layout->addStretch(1);
    const std::string key = row_.key;
    switch (row_.kind) {
        case OverrideKind::onOff:
            toggle_ = new QCheckBox(holder);
            toggle_->setObjectName("overrideToggle");
            toggle_->setAccessibleName(row_.label);
            toggle_->setFixedWidth(kToggleWidth);
            layout->addWidget(toggle_);
            // toggled also fires for changes made in code, which is why present blocks the signals
            // of this box.
            connect(toggle_, &QCheckBox::toggled, this,
                    [this, key](bool on) { actions_.store(key, on ? "true" : "false"); });
            break;
        case OverrideKind::number:
            stepper_ = new OverrideStepper(row_, holder);
            stepper_->setObjectName("overrideStepper");
            stepper_->setAccessibleName(row_.label);
            stepper_->setFixedWidth(kEditorWidth);
            layout->addWidget(stepper_);
            connect(stepper_, &QSpinBox::valueChanged, this,
                    [this, key](int value) { actions_.store(key, std::to_string(value)); });
            break;
        case OverrideKind::choice:
            picker_ = new QComboBox(holder);
            picker_->setObjectName("overridePicker");
            nameComboBox(*picker_, row_.label);
            picker_->setFixedWidth(kEditorWidth);
            // The title is what the user sees; the value travels as item data and is what gets
            // stored.
            for (const auto& choice : row_.choices) picker_->addItem(choice.title, QString(choice.value));
            layout->addWidget(picker_);
            // activated comes from the user's choice and not from setCurrentIndex. It also fires
            // when the same item is picked again, which stores it again.
            connect(picker_, &QComboBox::activated, this, [this, key](int index) {
                actions_.store(key, picker_->itemData(index).toString().toStdString());
            });
            break;
        case OverrideKind::text:
            field_ = new QLineEdit(holder);
            field_->setObjectName("overrideField");
            field_->setAccessibleName(row_.label);
            field_->setPlaceholderText(row_.placeholder);
            field_->setFixedWidth(kEditorWidth);
            if (row_.masked) field_->setEchoMode(QLineEdit::Password);
            layout->addWidget(field_);
            // Every keystroke, untrimmed; an emptied field stays an override.
            connect(field_, &QLineEdit::textEdited, this,
                    [this, key](const QString& text) { actions_.store(key, text.toStdString()); });
            break;
    }
    value_->addWidget(holder);
}

// Draws the row from the fleet settings and the override, where no value means that the kiosk
// follows the fleet. It runs after each edit, often while the edited control is still handling its
// own signal, so it must not cause another store.
void OverrideRowWidget::present(const KioskSettings& fleet, const std::optional<std::string>& value) {
    // Kept because overrideToggled needs the fleet's value later, when the user turns the override
    // on.
    fleet_ = fleet;
    {
        const QSignalBlocker blocker(overrideBox_);
        overrideBox_->setChecked(value.has_value());
    }
    badge_->setVisible(value.has_value());
    fleetText_->setText(QString::fromStdString(fleetText(row_, fleet)));
    value_->setCurrentIndex(value ? 1 : 0);
    // Without an override the hidden editor keeps its old content; it is set again before it is
    // next shown.
    if (!value) return;
    if (toggle_) {
        const QSignalBlocker blocker(toggle_);
        // Anything other than exactly "true" shows as off.
        toggle_->setChecked(*value == "true");
    } else if (stepper_) {
        stepper_->showValue(overrideNumber(row_, *value, fleet));
    } else if (picker_) {
        const QSignalBlocker blocker(picker_);
        const auto index = choiceIndex(row_, *value);
        // A stored value that matches none of the choices leaves the picker with nothing selected,
        // and the stored value is not changed.
        picker_->setCurrentIndex(index ? static_cast<int>(*index) : -1);
    } else if (field_) {
        const QString text = QString::fromStdString(*value);
        // Typing "ab" stores it and comes straight back here with the same text. Calling setText
        // then would move the cursor to the end and clear the undo history on each keystroke, so
        // equal text is left alone.
        if (field_->text() != text) {
            const QSignalBlocker blocker(field_);
            field_->setText(text);
        }
    }
}

// Turning the override on starts it from the fleet's value as present last received it, so the
// editor opens on the value just shown. Turning it off removes the key, and the row goes back to
// the fleet's text at the next present.
void OverrideRowWidget::overrideToggled(bool on) {
    if (on) {
        actions_.store(row_.key, fleetStoredForm(row_, fleet_));
    } else {
        actions_.remove(row_.key);
    }
}

}  // namespace mevo
