#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mevo {

// The till key of the active gallery account: whether one is stored (only its masked form
// shows), the paste field and its check, and "Remove". Storing is the pane's: `store` gets
// the key as typed (empty to remove) and calls back with whether the secret store took it.
class TillKeySection : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<bool(const std::string& text)> isWellFormed;
        std::function<std::string()> prefix;  // the gallery's fixed prefix; empty: any
        std::function<void(const std::string& key, std::function<void(bool stored)> done)> store;
    };

    explicit TillKeySection(Actions actions, QWidget* parent = nullptr);
    // After each load; `masked` is empty when no key is stored.
    void showState(const std::optional<std::string>& account, bool hasKey, const QString& masked);

private:
    void save();
    void showProblem(const QString& text);

    Actions actions_;
    std::optional<std::string> account_;
    QLabel* noAccount_ = nullptr;
    QWidget* withAccount_ = nullptr;
    QLabel* description_ = nullptr;
    QWidget* savedRow_ = nullptr;
    QLabel* savedText_ = nullptr;
    QPushButton* remove_ = nullptr;
    QWidget* noKeyRow_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QLabel* problem_ = nullptr;
};

}  // namespace mevo
