#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "services/credentials/CredentialSet.h"
#include "services/credentials/GalleryConnectionTest.h"
#include "ui/common/BackgroundTask.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mevo {

// What a typed location code looks like, to inform only (it blocks nothing): "" when
// empty or fine, else why it would not pass the gallery service's format.
QString locationMessage(const QString& location);

// The set a sheet's fields describe: an empty account is absent, a location is kept only
// when it normalises. An edit starts from the edited set, so what the sheet does not show
// (store number, date, last read) stays; an added set takes its first complete pipeline.
struct CredentialFields {
    std::string name;
    std::array<std::string, 3> accounts;
    std::array<std::string, 3> locations;
};
CredentialSet builtCredentialSet(const CredentialFields& fields, const std::optional<CredentialSet>& existing);

// The window-modal sheet that adds a credential set by hand or edits one, and tests each
// pipeline's account against the gallery service. It stores nothing itself: Save hands the
// set to `onSave`.
class CredentialSheet : public QDialog {
    Q_OBJECT

public:
    // Runs a test off the UI thread: `done` on the UI thread while `view` exists and
    // `generation`'s ticket is the latest.
    using TestRunner = std::function<void(QObject* view, TaskGeneration& generation, std::string account,
                                          std::string location, std::function<void(GalleryTestResult)> done)>;
    using OnSave = std::function<void(CredentialSet)>;

    CredentialSheet(std::optional<CredentialSet> existing, TestRunner runTest, OnSave onSave, QWidget* parent = nullptr);

    void selectTab(int tab);
    int selectedTab() const { return tab_; }
    // "Test" on the selected tab.
    void runTest();
    void accept() override;

protected:
    bool event(QEvent* event) override;

private:
    enum class TestState { idle, testing, passed, failed };
    struct TestStatus {
        TestState state = TestState::idle;
        QString message;
    };

    void storeFields();
    void showTab();
    void showStatus();
    void refresh();
    CredentialFields fields() const;

    std::optional<CredentialSet> existing_;
    TestRunner runTest_;
    OnSave onSave_;
    int tab_ = 0;
    std::array<QString, 3> accounts_;
    std::array<QString, 3> locations_;
    std::array<TestStatus, 3> status_;
    std::array<TaskGeneration, 3> generations_;

    QLineEdit* name_ = nullptr;
    QButtonGroup* segments_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* location_ = nullptr;
    QLabel* locationMessage_ = nullptr;
    QPushButton* test_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QLabel* statusText_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace mevo
