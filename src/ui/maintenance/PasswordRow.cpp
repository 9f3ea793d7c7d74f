/*
 * Switches one row between a password entry and a "Clear" button, with locked_ deciding which is
 * visible. Both set() and clear() go through store(), which changes the row at once and then hands
 * the digest to the writer. The row therefore runs ahead of the saved setting, and the error
 * callback turns it back if the write is refused.
 */
#include "ui/maintenance/PasswordRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Crypto.h"
#include "state/AppSettings.h"
#include "state/SettingsBatch.h"
#include "ui/common/SettingsWriter.h"
#include "ui/maintenance/AdvancedRow.h"

namespace mevo {

namespace {
constexpr int kEntryWidth = 140;
}  // namespace

PasswordRow::PasswordRow(Texts texts, setting_kind::Text key, bool locked, SettingsWriter* writer, QWidget* parent)
    : QWidget(parent), texts_(std::move(texts)), key_(key), writer_(writer), locked_(locked) {
    row_ = new AdvancedRow(texts_.title, {}, this);
    entry_ = new QLineEdit(row_);
    entry_->setObjectName("passwordEntry");
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setPlaceholderText(tr("Set password"));
    entry_->setAccessibleName(texts_.title);
    entry_->setFixedWidth(kEntryWidth);
    setButton_ = smallButton("setButton", tr("Set"), row_);
    clearButton_ = clearButton(row_);
    // Several rows have the two buttons: each is named with its row.
    setButton_->setAccessibleName(tr("Set %1").arg(texts_.title));
    clearButton_->setAccessibleName(tr("Clear %1").arg(texts_.title));
    row_->controls()->addWidget(entry_);
    row_->controls()->addWidget(setButton_);
    row_->controls()->addWidget(clearButton_);
    error_ = refusalLine("passwordRowError", this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(row_);
    column->addWidget(error_);

    connect(entry_, &QLineEdit::textChanged, this, [this] { setButton_->setEnabled(!entry_->text().isEmpty()); });
    // Return doesn't go through the button, so its disabled state can't stop an empty entry here.
    connect(entry_, &QLineEdit::returnPressed, this, [this] {
        if (!entry_->text().isEmpty()) set();
    });
    connect(setButton_, &QPushButton::clicked, this, &PasswordRow::set);
    connect(clearButton_, &QPushButton::clicked, this, &PasswordRow::clear);
    // No textChanged has fired yet, so the empty field's button has to be disabled by hand.
    setButton_->setEnabled(false);
    showState();
}

void PasswordRow::set() {
    const QString typed = entry_->text();
    if (typed.isEmpty()) return;
    // Exactly as typed: a password of spaces is a password.
    const std::string digest = sha256Hex(typed.toStdString());
    // Emptying the field also disables "Set" through textChanged. The typed copy lives on for
    // store() to put back if the write fails.
    entry_->clear();
    store(digest, true, typed);
}

void PasswordRow::clear() { store({}, false, {}); }

// Expects the row to be in the opposite state on entry, because a refusal restores !locked rather
// than a remembered value. For example, set() passes true, so a failed write returns the row to
// false and the entry field reappears.
void PasswordRow::store(const std::string& digest, bool locked, const QString& typed) {
    locked_ = locked;
    showRefusal(error_, {});
    showState();
    // With no writer the row still changes on screen, but nothing is stored.
    if (!writer_) return;
    writer_->save(this, texts_.what, AppSettings::Batch().set(key_, digest), {},
                  [this, locked, typed](const QString& error) {
                      locked_ = !locked;
                      // Only a refused set() has text to give back; setText fires textChanged,
                      // which enables "Set" again for another try.
                      if (locked) entry_->setText(typed);
                      showState();
                      showRefusal(error_, error);
                  });
}

void PasswordRow::showState() {
    row_->setTexts(texts_.title, locked_ ? texts_.lockedStatus : texts_.unlockedStatus);
    entry_->setVisible(!locked_);
    setButton_->setVisible(!locked_);
    clearButton_->setVisible(locked_);
}

}  // namespace mevo
