#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mevo {

class PasswordAttempts;

// A window-modal sheet that asks for a lock's password: accepted once the entry's digest
// equals the stored one. Each lock gives its own title and message.
class PasswordSheet : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString message;
    };
    // The stored password as lowercase hex SHA-256, read at each try so that a password
    // emptied meanwhile matches nothing.
    using StoredHash = std::function<std::string()>;

    PasswordSheet(Texts texts, StoredHash storedHash, PasswordAttempts& attempts, QWidget* parent);

    // Unlock's action, and Return's in the field (also when the field is empty). Does
    // nothing while the lock waits after a wrong entry.
    void check();

private:
    // Unlock takes a click only with an entry and no wait; a wait ends by itself.
    void refreshUnlock();

    StoredHash storedHash_;
    PasswordAttempts& attempts_;
    QLineEdit* entry_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* unlock_ = nullptr;
    QTimer waitOver_;
};

}  // namespace mevo
