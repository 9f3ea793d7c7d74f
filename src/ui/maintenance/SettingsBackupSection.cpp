/*
 * Builds the backup pane and runs its two flows, each a chain of background steps and dialogs.
 * Export takes a snapshot in the background, asks for a destination, then writes the bytes in the
 * background. Import looks up a start folder, asks for a file, reads and checks it in the
 * background, asks for confirmation when some keys need it, and hands the checked result to the
 * settings writer. Each step starts from the callback of the one before, and both flows report to
 * the same result line.
 */
#include "ui/maintenance/SettingsBackupSection.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <variant>

#include "state/AppSettings.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/maintenance/AdvancedRow.h"

namespace mevo {

namespace {
// In pixels, and independent of the pane's real width: the caption is cut once, when the pane is
// built.
constexpr int kFolderCaptionWidth = 360;
const QStringList kJsonOnly{QStringLiteral("JSON (*.json)")};

// Takes the UTF-8 text the store reports, so QString errors from the task are converted before the
// call. "disk full" becomes "Error: disk full".
QString errorText(const std::string& description) { return QStringLiteral("Error: ") + QString::fromStdString(description); }
}  // namespace

// The pane can be built without a settings service: the folder text is then empty, and the click
// handlers return early.
SettingsBackupSection::SettingsBackupSection(PaneContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName("settingsBackupSection");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* caption = secondaryText(
        "settingsBackupCaption",
        tr("Export all operator settings \u2014 paths, features, theme, pricing, fleet config \u2014 to a JSON file. "
           "Image paths are stored as-is; the files must exist at the same location when you import on another "
           "machine."),
        this);
    caption->setFont(scaledFont(caption->font(), 0.85));
    column->addWidget(caption);

    auto* exportRow = new AdvancedRow(tr("Export Settings"), {}, this);
    exportRow->setObjectName("exportSettingsRow");
    // The path only: the folder is made by the background work of Export and Import.
    const QString folder = context_.services.settings
                               ? QString::fromStdString(context_.services.settings->preferencesFolderPath().string())
                               : QString();
    const QString defaults = tr("Defaults to %1").arg(folder);
    auto* folderCaption = exportRow->captionLabel();
    // The text is cut to one line below, so it must not wrap.
    folderCaption->setWordWrap(false);
    // Cutting in the middle keeps both the opening words and the last folder names readable; the
    // tooltip holds the full text.
    folderCaption->setText(QFontMetrics(folderCaption->font()).elidedText(defaults, Qt::ElideMiddle, kFolderCaptionWidth));
    folderCaption->setToolTip(defaults);
    auto* exportButton = new QPushButton(tr("Export"), exportRow);
    exportButton->setObjectName("exportSettingsButton");
    // Inside a dialog, an auto-default button can be triggered by Enter; this keeps Enter in
    // another field from starting an export.
    exportButton->setAutoDefault(false);
    exportRow->controls()->addWidget(exportButton);
    column->addWidget(exportRow);

    auto* importRow = new AdvancedRow(tr("Import Settings"), tr("Load a snapshot and restore all settings"), this);
    importRow->setObjectName("importSettingsRow");
    auto* importButton = new QPushButton(tr("Import\u2026"), importRow);
    importButton->setObjectName("importSettingsButton");
    importButton->setAutoDefault(false);
    importRow->controls()->addWidget(importButton);
    column->addWidget(importRow);

    // The mevo:: prefix is needed: inside the class, the member resultLine() hides the free
    // function of the same name.
    result_ = mevo::resultLine("settingsBackupResult", this);
    column->addWidget(result_);

    connect(exportButton, &QPushButton::clicked, this, &SettingsBackupSection::exportSettings);
    connect(importButton, &QPushButton::clicked, this, &SettingsBackupSection::importSettings);
}

// Clears the previous outcome first, so a save dialog that is cancelled leaves no old message
// behind.
void SettingsBackupSection::exportSettings() {
    showResult(result_, {}, false);
    // The worker captures this shared copy instead of `this`, so the store stays alive while the
    // snapshot is taken.
    const auto settings = context_.services.settings;
    if (!settings || !context_.dialogs || !context_.tasks) return;
    // The snapshot and the folder (made when missing) are disk work: off the UI thread.
    context_.tasks->run(
        this,
        [settings] {
            ExportStart start;
            start.folder = settings->preferencesFolder();
            try {
                start.exported = settings->exportPreferences();
            } catch (const PreferencesError& error) {
                // A failed snapshot travels back as data in the result; chooseExportFile() shows
                // it.
                start.error = error.what();
            }
            return start;
        },
        [this](ExportStart start) { chooseExportFile(std::move(start)); },
        [this](const QString& error) { showResult(result_, errorText(error.toStdString()), true); });
}

// Takes `start` by value so that the snapshot's bytes can be moved on to the writing task.
void SettingsBackupSection::chooseExportFile(ExportStart start) {
    // With an error set, `exported` holds no snapshot, so the save dialog must not open.
    if (start.error) {
        showResult(result_, errorText(*start.error), true);
        return;
    }
    // dialogs and tasks are used unchecked here because exportSettings() has already returned if
    // either was missing.
    const auto chosen = context_.dialogs->saveFile(
        this, {.title = tr("Export Settings"),
               .proposedName = QString::fromStdString(start.exported.suggestedFileName),
               .nameFilters = kJsonOnly,
               .startFolder = start.folder});
    if (!chosen) return;
    // Atomic and owner-only: the file holds password hashes and the override code.
    context_.tasks->run(
        this,
        [file = *chosen, bytes = std::move(start.exported.bytes)] { return AppSettings::writePreferencesFile(file, bytes); },
        [this, file = *chosen](const std::optional<std::string>& error) {
            // A returned text means the write failed; an empty optional means the file was
            // written.
            if (error) {
                showResult(result_, errorText(*error), true);
                return;
            }
            showResult(result_, tr("Saved %1").arg(QString::fromStdString(file.filename().string())), false);
            // The file is already saved, so the empty callback drops what reveal reports and the
            // "Saved" line stays.
            if (context_.desktop) context_.desktop->reveal(QString::fromStdString(file.string()), this, [](const QString&) {});
        },
        [this](const QString& error) { showResult(result_, errorText(error.toStdString()), true); });
}

void SettingsBackupSection::importSettings() {
    const auto settings = context_.services.settings;
    // The settings writer is needed only in the last step, but checked here so that staff never
    // pick a file that could not be stored.
    if (!settings || !context_.dialogs || !context_.settingsWriter || !context_.tasks) return;
    context_.tasks->run(
        this,
        [settings] {
            // With an error code, is_directory() does not throw; a failed check counts as no
            // directory and clears the folder.
            std::error_code ignored;
            auto folder = settings->preferencesFolder();
            if (!std::filesystem::is_directory(folder, ignored)) folder.clear();
            return folder;
        },
        [this](const std::filesystem::path& folder) { chooseImportFile(folder); },
        [this](const QString&) { chooseImportFile({}); });
}

void SettingsBackupSection::chooseImportFile(const std::filesystem::path& folder) {
    const auto settings = context_.services.settings;
    if (!settings) return;
    const auto files = context_.dialogs->openFiles(
        this, {.title = tr("Import Settings"), .nameFilters = kJsonOnly, .allowsMultiple = false, .startFolder = folder});
    if (files.empty()) return;
    // Read and checked off the UI thread; nothing is stored until staff have seen what changes.
    context_.tasks->run(
        this, [settings, file = files.front()] { return readPreferencesImport(*settings, file); },
        [this](const std::variant<PreferencesImport, std::string>& read) {
            // The variant holds either the reason the file could not be used or the checked
            // import.
            if (const auto* error = std::get_if<std::string>(&read)) {
                showResult(result_, errorText(*error), true);
                return;
            }
            const auto& checked = std::get<PreferencesImport>(read);
            // Tested before confirmation: a single refused key stops the whole import, so nine
            // valid settings beside one refused are not stored either.
            if (!checked.refused.empty()) {
                showResult(result_,
                           errorText("Nothing was imported. These settings are not valid: " +
                                     refusedText(checked)),
                           true);
                return;
            }
            // The dialog opens only when some keys need confirming; otherwise the import is stored
            // directly.
            if (!checked.toConfirm.empty() && !confirmImport(checked.toConfirm)) {
                showResult(result_, tr("Import cancelled \u2014 nothing was changed."), false);
                return;
            }
            storeImport(checked);
        },
        [this](const QString& error) { showResult(result_, errorText(error.toStdString()), true); });
}

bool SettingsBackupSection::confirmImport(const std::vector<std::string>& keys) {
    QString list;
    // Each key brings its own line break, so "a" and "b" give two bullet lines directly after the
    // colon in the message.
    for (const auto& key : keys) list += QStringLiteral("\n\u2022 ") + QString::fromStdString(key);
    const QString import = tr("Import");
    const auto answer = context_.dialogs->message(
        this, {.icon = QMessageBox::Warning,
               .title = tr("Import Settings"),
               .text = tr("This file changes settings that affect security or where data goes:%1\n\n"
                          "Import them only if you trust where the file came from.")
                           .arg(list),
               .buttons = {{tr("Cancel"), QMessageBox::RejectRole}, {import, QMessageBox::AcceptRole}}});
    // The answer is compared with the button's own translated text, so both must come from the
    // same `import` string; any other answer counts as a refusal.
    return answer == import;
}

void SettingsBackupSection::storeImport(const PreferencesImport& checked) {
    // The store's own text, kept for the red line: the writer only hears that it failed.
    auto failure = std::make_shared<std::optional<std::string>>();
    // `checked` is copied into the queued write because the reference ends with the caller's
    // callback. `failure` is shared, so the error callback can read what the write left there.
    context_.settingsWriter->saveReporting(
        this, tr("the imported settings"),
        [checked, failure](AppSettings& store) {
            *failure = storePreferencesImport(store, checked);
            // An empty optional means everything was stored, which the writer expects as true.
            return !failure->has_value();
        },
        [this] {
            showResult(result_, tr("Settings imported \u2014 some changes take effect after restart."), false);
        },
        [this, failure](const QString& error) {
            // Falls back to the writer's message when the store left no text of its own.
            showResult(result_, errorText(failure->value_or(error.toStdString())), true);
        });
}

}  // namespace mevo
