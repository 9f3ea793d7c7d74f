#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mevo {

class AdvancedRow;
class BackgroundTask;
class AppSettings;
class ToneLine;

// "Network Security": sets, generates or clears the token stations present to the server,
// kept only in the secret store. The token is never shown, logged or copied: the field is
// masked and the pane only knows whether one is stored. Every secret-store call runs off the
// UI thread; the row follows what the store answered, and a refusal keeps the row as it was
// with a red line.
class ServerTokenSection : public QWidget {
    Q_OBJECT

public:
    ServerTokenSection(std::shared_ptr<AppSettings> settings, BackgroundTask* tasks, QWidget* parent = nullptr);

    // Whether the store held a token when last asked or changed here; none until it answered.
    bool isLoaded() const { return loaded_; }
    bool isTokenSet() const { return tokenSet_; }

    void generate();
    void setToken();
    void clearToken();

private:
    void showState();
    void busy(bool working);
    void finish(bool stored, bool tokenSet);

    std::shared_ptr<AppSettings> settings_;
    BackgroundTask* tasks_ = nullptr;
    bool loaded_ = false;
    bool tokenSet_ = false;
    bool working_ = false;

    AdvancedRow* row_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    QPushButton* setButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    ToneLine* warning_ = nullptr;
    QLabel* refused_ = nullptr;
};

}  // namespace mevo
