#pragma once

#include <QString>
#include <QWidget>

#include "state/SettingsCatalogue.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mevo {

class AdvancedRow;
class SettingsWriter;

// One password of the administration side: while none is stored, a masked field and "Set"
// (storing the SHA-256 hex digest of the text exactly as typed); while one is, "Clear"
// (storing the empty text). The stored digest is never shown or compared here. A refused
// write brings the row back as it was, with the typed text, and shows why.
class PasswordRow : public QWidget {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString lockedStatus;
        QString unlockedStatus;
        QString what;  // for the log: "the settings password"
    };

    PasswordRow(Texts texts, setting_kind::Text key, bool locked, SettingsWriter* writer, QWidget* parent = nullptr);

    bool isLocked() const { return locked_; }
    void set();
    void clear();

private:
    void showState();
    void store(const std::string& digest, bool locked, const QString& typed);

    Texts texts_;
    setting_kind::Text key_;
    SettingsWriter* writer_ = nullptr;
    bool locked_ = false;

    AdvancedRow* row_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QPushButton* setButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace mevo
