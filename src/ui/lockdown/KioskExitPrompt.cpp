/*
 * Builds a small dialog from a title, a line of text, a masked field and two buttons. It judges
 * nothing itself: the buttons end it as accepted or rejected, and the caller reads pin() and
 * checks it.
 */
#include "ui/lockdown/KioskExitPrompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mevo {

KioskExitPrompt::KioskExitPrompt(QWidget* parent) : QDialog(parent), pin_(new QLineEdit(this)) {
    setObjectName("KioskExitPrompt");
    setWindowTitle("Exit kiosk lock");

    auto* title = new QLabel("Exit kiosk lock", this);
    title->setObjectName("promptTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* text = new QLabel("Enter the support PIN to leave full-screen kiosk mode.", this);
    text->setObjectName("promptText");
    text->setWordWrap(true);
    text->setMinimumWidth(320);  // one line, as an alert's informative text reads

    pin_->setObjectName("supportPinField");
    pin_->setEchoMode(QLineEdit::Password);
    pin_->setPlaceholderText("Support PIN");
    pin_->setAccessibleName("Support PIN");
    pin_->setFixedSize(220, 24);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* unlock = buttons->addButton("Unlock", QDialogButtonBox::AcceptRole);
    unlock->setObjectName("unlockButton");
    // Enter in the PIN field presses this button.
    unlock->setDefault(true);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancelButton");
    // Otherwise Cancel would become the default while it has the focus, and Enter would press it.
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(pin_);
    layout->addWidget(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    pin_->setFocus();
}

// The text as typed, untrimmed; it can still be read after closing, until the dialog is deleted.
QString KioskExitPrompt::pin() const { return pin_->text(); }

}  // namespace mevo
