/*
 * Shows either a password entry with Save or a saved mark with Remove, depending on whether the
 * secret store holds the key password. The constructor starts with the entry and asks the store in
 * the background; save and remove go through the SettingsWriter and switch the row only once it
 * reports success. Both advance loaded_ first, so an answer still under way cannot undo what they
 * show. The stored password is never put back into the field.
 */
#include "ui/settings/GalleryKeyPasswordRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/credentials/GalleryConnectionTest.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/ToneLine.h"

namespace mevo {

GalleryKeyPasswordRow::GalleryKeyPasswordRow(std::shared_ptr<AppSettings> settings, BackgroundTask* tasks,
                                             SettingsWriter* writer, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), writer_(writer) {
    setObjectName("galleryKeyPasswordRow");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(tr("Gallery key password"), this));

    entryRow_ = new QWidget(this);
    auto* entry = new QHBoxLayout(entryRow_);
    entry->setContentsMargins(0, 0, 0, 0);
    field_ = new QLineEdit(entryRow_);
    field_->setObjectName("keyPasswordField");
    field_->setEchoMode(QLineEdit::Password);
    field_->setAccessibleName(tr("Gallery key password"));
    save_ = new QPushButton(tr("Save"), entryRow_);
    save_->setObjectName("saveKeyPasswordButton");
    // Beside the pane's own Save: named for what it stores.
    save_->setAccessibleName(tr("Save gallery key password"));
    // The field starts empty and textChanged has not fired yet, so the button has to be disabled
    // by hand.
    save_->setEnabled(false);
    entry->addWidget(field_, 1);
    entry->addWidget(save_);
    line->addWidget(entryRow_, 1);

    storedRow_ = new QWidget(this);
    auto* stored = new QHBoxLayout(storedRow_);
    stored->setContentsMargins(0, 0, 0, 0);
    auto* mark = new ToneLine(storedRow_);
    mark->setObjectName("keyPasswordSaved");
    mark->showLine("checkmark.circle.fill", TextTone::green, TextTone::secondary, tr("Key password saved"));
    auto* remove = new QPushButton(tr("Remove"), storedRow_);
    remove->setObjectName("removeKeyPasswordButton");
    stored->addWidget(mark, 1);
    stored->addWidget(remove);
    line->addWidget(storedRow_, 1);
    column->addLayout(line);

    error_ = toneCaption("keyPasswordError", tr("The key password could not be stored securely."), TextTone::red, this);
    error_->hide();
    column->addWidget(error_);
    // The entry shows until the store has answered, and stays if there is no task runner or no
    // settings to ask.
    showStored(false);

    connect(field_, &QLineEdit::textChanged, this,
            [this](const QString& typed) { save_->setEnabled(isGalleryKeyPassword(typed.toStdString())); });
    // Return follows the button's state, so text that cannot be saved by clicking cannot be saved
    // by key either.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        if (save_->isEnabled()) save();
    });
    connect(save_, &QPushButton::clicked, this, &GalleryKeyPasswordRow::save);
    connect(remove, &QPushButton::clicked, this, &GalleryKeyPasswordRow::remove);

    // The store may be the Secret Service: asked off the UI thread. A save or removal made
    // meanwhile outdates the answer.
    if (tasks && settings_) {
        // The task reduces the loaded secret to a bool, so the password itself does not reach the
        // row. It holds its own share of the settings, which stay alive even if the row goes
        // first.
        tasks->runLatest(
            this, loaded_,
            [settings = settings_] { return settings->secrets().keychainLoad(kGalleryKeyPasswordAccount).has_value(); },
            [this](bool has) { showStored(has); });
    }
}

// The single place that switches the row: exactly one half is made visible, never both.
void GalleryKeyPasswordRow::showStored(bool stored) {
    entryRow_->setVisible(!stored);
    storedRow_->setVisible(stored);
}

void GalleryKeyPasswordRow::save() {
    // Checked again here, since the slot should not rely on the button's enabled state alone.
    if (!writer_ || !isGalleryKeyPassword(field_->text().toStdString())) return;
    loaded_.next();
    error_->hide();
    // The value lives only in this call and the secret store; the writer's log line names
    // what was written, never the value.
    writer_->saveReporting(
        this, tr("the gallery key password"),
        [password = field_->text().toStdString()](AppSettings& settings) {
            // Works on a copy taken at the click, so later typing does not change what is stored.
            return settings.secrets().keychainSave(kGalleryKeyPasswordAccount, password);
        },
        [this] {
            // Cleared on success alone; after a failure the typed text remains for another try.
            field_->clear();
            showStored(true);
        },
        [this](const QString&) { showError(tr("The key password could not be stored securely.")); });
}

void GalleryKeyPasswordRow::remove() {
    if (!writer_) return;
    // Without this, a load begun earlier could answer "stored" after the removal and bring the
    // saved mark back.
    loaded_.next();
    error_->hide();
    writer_->saveReporting(
        this, tr("the gallery key password"),
        [](AppSettings& settings) { return settings.secrets().keychainDelete(kGalleryKeyPasswordAccount); },
        [this] { showStored(false); },
        // Still stored: the row keeps showing it, with why.
        [this](const QString&) { showError(tr("The key password could not be removed.")); });
}

// One label serves both failures, so its text is set each time; the next save or removal hides it.
void GalleryKeyPasswordRow::showError(const QString& message) {
    error_->setText(message);
    error_->show();
}

}  // namespace mevo
