#pragma once

#include <QScrollArea>
#include <memory>

#include "ui/maintenance/DisplayStartupSection.h"

class QGroupBox;

namespace mevo {

class DataManagementSection;
class DatabaseService;
class PasswordRow;
class ServerTokenSection;
class SettingsBackupSection;
struct PaneContext;

// "Advanced": how the program starts on this computer and its kiosk lock, the passwords of
// the administration window, the server access token, diagnostics, settings backup and the
// data kept. Each control acts at once; there is no Save. Built afresh each time the
// section is shown, so every starting value is read again.
class AdvancedPane : public QScrollArea {
    Q_OBJECT

public:
    // `displayNames` replaces the program's display list (tests); the database may be absent.
    explicit AdvancedPane(const PaneContext& context, DisplayStartupSection::DisplayNames displayNames = {},
                          QWidget* parent = nullptr);

    DisplayStartupSection* displayStartup() const { return displayStartup_; }
    ServerTokenSection* serverToken() const { return serverToken_; }
    SettingsBackupSection* settingsBackup() const { return settingsBackup_; }
    DataManagementSection* dataManagement() const { return dataManagement_; }

private:
    QGroupBox* buildSettingsLock(const PaneContext& context, QWidget* parent);

    std::shared_ptr<DatabaseService> database_;
    DisplayStartupSection* displayStartup_ = nullptr;
    ServerTokenSection* serverToken_ = nullptr;
    SettingsBackupSection* settingsBackup_ = nullptr;
    DataManagementSection* dataManagement_ = nullptr;
};

}  // namespace mevo
