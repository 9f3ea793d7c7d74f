/*
 * Builds the password dialog and runs its tries. Return and a click on Unlock both lead to
 * check(), which hashes the entry and either accepts the dialog or records a wrong entry. Typing,
 * a wrong entry and the end of a wait lead to refreshUnlock(), which decides whether Unlock can be
 * clicked. The wait is kept in attempts_, held by reference, so that object must outlive the
 * sheet.
 */
#include "ui/common/PasswordSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Crypto.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/PasswordAttempts.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {

PasswordSheet::PasswordSheet(Texts texts, StoredHash storedHash, PasswordAttempts& attempts, QWidget* parent)
    : QDialog(parent), storedHash_(std::move(storedHash)), attempts_(attempts) {
    setObjectName("PasswordSheet");
    setWindowModality(Qt::WindowModal);
    setWindowTitle(texts.title);
    setFixedWidth(380);

    auto* lock = new QLabel(this);
    lock->setObjectName("passwordSheetSymbol");
    lock->setPixmap(symbolIcon("lock.fill").pixmap(36, 36));
    lock->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(texts.title, this);
    title->setObjectName("passwordSheetTitle");
    markAsHeading(*title);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    auto* message = new QLabel(texts.message, this);
    message->setObjectName("passwordSheetMessage");
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    // Wrapped text beside a centring alignment gets no height for its width from the layout.
    message->setFixedWidth(300);
    // The height is worked out for the same 300 as the fixed width above; change both together or
    // wrapped lines are cut off or leave a gap.
    message->setMinimumHeight(message->heightForWidth(300));
    setTone(*message, TextTone::secondary);

    entry_ = new QLineEdit(this);
    entry_->setObjectName("passwordEntry");
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setPlaceholderText(tr("Password"));
    entry_->setAccessibleName(tr("Password"));
    entry_->setFixedWidth(220);

    error_ = new QLabel(tr("Incorrect password"), this);
    error_->setObjectName("passwordError");
    setTone(*error_, TextTone::red);
    error_->hide();

    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("passwordCancel");
    // Push buttons in a dialog are auto-default; without this, Cancel would take over Return
    // whenever it has the focus.
    cancel->setAutoDefault(false);
    unlock_ = new QPushButton(tr("Unlock"), this);
    unlock_->setObjectName("passwordUnlock");
    unlock_->setDefault(true);
    unlock_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(unlock_);
    buttons->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    column->addWidget(lock, 0, Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(message, 0, Qt::AlignHCenter);
    column->addWidget(entry_, 0, Qt::AlignHCenter);
    column->addWidget(error_, 0, Qt::AlignHCenter);
    column->addLayout(buttons);

    waitOver_.setSingleShot(true);
    connect(&waitOver_, &QTimer::timeout, this, &PasswordSheet::refreshUnlock);
    connect(entry_, &QLineEdit::textChanged, this, &PasswordSheet::refreshUnlock);
    connect(entry_, &QLineEdit::returnPressed, this, &PasswordSheet::check);
    connect(unlock_, &QPushButton::clicked, this, &PasswordSheet::check);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the first state: attempts_ may already hold a wait when the sheet is built, and this
    // starts the timer that ends it.
    refreshUnlock();
}

void PasswordSheet::check() {
    // Return in the field gets here even while Unlock is disabled, so the wait has to be tested
    // again.
    if (attempts_.remainingWait().count() > 0) return;
    const auto digest = sha256Hex(entry_->text().toStdString());
    const auto stored = storedHash_ ? storedHash_() : std::string();
    // The stored form is lowercase hex: an upper-case one never matches, as before.
    if (!stored.empty() && constantTimeEquals(digest, stored)) {
        attempts_.rightEntry();
        accept();
        return;
    }
    // Recorded before the field is cleared, because clearing emits textChanged and refreshUnlock()
    // must then already see the new wait. The explicit refresh below covers an entry that was
    // empty, where clearing emits nothing.
    attempts_.wrongEntry();
    entry_->clear();
    error_->show();
    refreshUnlock();
}

// Starting a running timer restarts it, so typing during a wait only sets it again to what is
// left. With 5000 left, Unlock goes off and the timer calls back here after five seconds, where
// the wait is read afresh.
void PasswordSheet::refreshUnlock() {
    const auto wait = attempts_.remainingWait();
    unlock_->setEnabled(wait.count() == 0 && !entry_->text().isEmpty());
    if (wait.count() > 0) waitOver_.start(static_cast<int>(wait.count()));
}

}  // namespace mevo
