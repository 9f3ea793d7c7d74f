/*
 * Guards an action behind a stored password: with a hash present it opens a sheet and routes the
 * two ways it can close to the caller's callbacks.
 */
#include "ui/common/PasswordGate.h"

#include "ui/common/PasswordAttempts.h"

namespace mevo {

PasswordSheet* askPassword(QWidget* over, PasswordLocks& locks, const std::string& lock, PasswordSheet::Texts texts,
                           PasswordSheet::StoredHash storedHash, std::function<void()> unlocked,
                           std::function<void()> cancelled) {
    if (!storedHash || storedHash().empty()) return nullptr;
    auto* sheet = new PasswordSheet(std::move(texts), std::move(storedHash), locks.attempts(lock), over->window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // `over` is the context of both connections: once it is destroyed, neither callback runs.
    QObject::connect(sheet, &QDialog::accepted, over, [unlocked = std::move(unlocked)] {
        if (unlocked) unlocked();
    });
    QObject::connect(sheet, &QDialog::rejected, over, [cancelled = std::move(cancelled)] {
        if (cancelled) cancelled();
    });
    sheet->open();
    return sheet;
}

}  // namespace mevo
