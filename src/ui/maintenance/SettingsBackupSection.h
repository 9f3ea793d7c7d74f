#pragma once

#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "state/AppSettings.h"
#include "state/PreferenceChecks.h"
#include "ui/pane/PaneContext.h"

class QLabel;

namespace mevo {

// "Settings Backup": writes the operator settings to a JSON file staff choose, and restores
// such a file: read and checked off the UI thread, confirmed by staff when it changes
// security or where data goes, then stored through the settings writer's queue, so it lands
// in order with the pane's other writes. The outcome shows in one line under the section.
class SettingsBackupSection : public QWidget {
    Q_OBJECT

public:
    explicit SettingsBackupSection(PaneContext context, QWidget* parent = nullptr);

    void exportSettings();
    void importSettings();
    QLabel* resultLine() const { return result_; }

private:
    // What Export reads before the save panel opens.
    struct ExportStart {
        std::filesystem::path folder;
        PreferencesExport exported;
        std::optional<std::string> error;
    };

    void chooseExportFile(ExportStart start);
    void chooseImportFile(const std::filesystem::path& folder);
    // Whether staff chose to import settings that change security or where data goes.
    bool confirmImport(const std::vector<std::string>& keys);
    void storeImport(const PreferencesImport& checked);

    PaneContext context_;
    QLabel* result_ = nullptr;
};

}  // namespace mevo
