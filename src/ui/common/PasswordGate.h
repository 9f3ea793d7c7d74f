#pragma once

#include <functional>
#include <string>

#include "ui/common/PasswordSheet.h"

namespace mevo {

class PasswordLocks;

// Asks for a lock's password before something happens: when `storedHash()` is empty, there
// is no lock and nothing opens (null is returned; the caller goes ahead). Otherwise the
// lock's sheet opens window-modal over `over`, counting wrong entries under `lock`, and
// `unlocked` runs after the right password, `cancelled` after a dismissal. The sheet deletes
// itself when closed.
PasswordSheet* askPassword(QWidget* over, PasswordLocks& locks, const std::string& lock, PasswordSheet::Texts texts,
                           PasswordSheet::StoredHash storedHash, std::function<void()> unlocked,
                           std::function<void()> cancelled);

}  // namespace mevo
