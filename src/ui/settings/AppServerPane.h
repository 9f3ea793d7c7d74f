#pragma once

#include <QScrollArea>
#include <array>
#include <filesystem>
#include <string>

#include "state/AppSettings.h"
#include "ui/settings/ConfigurationModel.h"
#include "ui/settings/SettingsPaneApi.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace mevo {

class BookmarkService;
class ElidedLabel;

// How the server is reached and started, which pipeline parts the sidebar watches, and the
// three working folders. Server and start-up fields wait for Save; the monitor switches and
// the folder picks store themselves at once.
class AppServerPane : public QScrollArea {
    Q_OBJECT

public:
    explicit AppServerPane(const SettingsPaneContext& context, QWidget* parent = nullptr);

    // The working folder rows, in the order shown.
    enum Folder { images, zemaBase, kioskBase };
    // Runs the row's folder panel and, for a chosen folder, the grant (tests call it as the
    // "Browse..." button does).
    void browse(Folder folder);

private:
    struct FolderRow {
        ElidedLabel* path = nullptr;
        QLabel* granted = nullptr;
        QLabel* refusal = nullptr;
    };

    QWidget* buildServer(QWidget* parent);
    QWidget* buildBehavior(QWidget* parent);
    QWidget* buildMonitors(QWidget* parent);
    QWidget* buildFolders(QWidget* parent);
    QCheckBox* monitorSwitch(const QString& label, const char* name, bool ConfigurationModel::Fields::*member,
                             AppSettings::Batch& (AppSettings::Batch::*setter)(bool), QWidget* parent);
    void picked(Folder folder, const std::filesystem::path& chosen);
    void storePath(Folder folder, const std::string& path);
    void showFolders();
    void setFoldersBusy(bool busy);

    SettingsPaneContext context_;
    std::array<FolderRow, 3> rows_{};
    QWidget* folders_ = nullptr;
    QLabel* busy_ = nullptr;
    QWidget* warning_ = nullptr;
    QLabel* monitorError_ = nullptr;
};

}  // namespace mevo
