#pragma once

#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <optional>
#include <string>

#include "server/ServiceSet.h"
#include "services/housekeeping/NetworkShareService.h"
#include "state/FolderSyncPaneStart.h"
#include "ui/common/BackgroundTask.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mevo {

class DialogPresenter;
class DiscoverSharesDialog;
class FolderSyncFolderRow;
class FolderSyncStatusSection;
class SettingsWriter;
class ToneLine;
struct PaneContext;

// "Image Sync": the one-way pull of photos from the capture computer's share. Every control
// writes its setting the moment it changes (no Save); the switch and a stored interval
// restart the coordinator. The share password goes only to the secret store. Opens from
// the stored values, read off the UI thread; until they arrive the controls stay empty.
class FolderSyncSettingsPane : public QScrollArea {
    Q_OBJECT

public:
    explicit FolderSyncSettingsPane(const PaneContext& context, QWidget* parent = nullptr);
    ~FolderSyncSettingsPane() override;

    bool isLoaded() const { return loaded_; }
    DiscoverSharesDialog* discoverDialog() const { return discoverDialog_; }

    void discover();
    void pickShare(const NetworkShareService::DiscoveredShare& share);

private:
    enum class FolderRole { source, destination };

    void build();
    QWidget* buildFolders(QWidget* parent);
    QWidget* buildConnection(QWidget* parent);
    QWidget* buildBehavior(QWidget* parent);
    QWidget* buildSignIn(QWidget* parent);
    void fill(const FolderSyncPaneStart& start);
    void connectControls();

    void switchSync(bool enabled);
    void saveInterval(const QString& text);
    void saveMode(int index);
    void savePassword(const QString& text);
    void chooseFolder(FolderRole role);
    void granted(FolderRole role, const std::string& path);
    void useMainImagesFolder();
    void applyResolvedHost(const std::optional<std::string>& host);
    void restartCoordinator();
    void watchStatus();

    void showSections();
    void showFolders();
    void showMode();
    void showLastFound();
    void showError(const QString& error);

    ServiceSet services_;
    BackgroundTask* tasks_ = nullptr;
    SettingsWriter* writer_ = nullptr;
    DialogPresenter* dialogs_ = nullptr;

    bool loaded_ = false;
    FolderSyncPaneStart values_;
    TaskGeneration browses_;
    TaskGeneration lookups_;

    QCheckBox* enableSwitch_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* sections_ = nullptr;
    FolderSyncFolderRow* sourceRow_ = nullptr;
    FolderSyncFolderRow* destRow_ = nullptr;
    QPushButton* useMainButton_ = nullptr;
    QLineEdit* reconnectField_ = nullptr;
    QLabel* lastFound_ = nullptr;
    QComboBox* modePicker_ = nullptr;
    QLabel* modeHelp_ = nullptr;
    ToneLine* mirrorWarning_ = nullptr;
    QLineEdit* intervalField_ = nullptr;
    QLineEdit* extensionsField_ = nullptr;
    QLineEdit* usernameField_ = nullptr;
    QLineEdit* passwordField_ = nullptr;
    QLabel* passwordError_ = nullptr;
    FolderSyncStatusSection* status_ = nullptr;
    DiscoverSharesDialog* discoverDialog_ = nullptr;
};

}  // namespace mevo
