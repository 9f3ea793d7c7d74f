/*
 * Stacks titled group boxes in one scrolling column and puts a section widget or a set of password
 * rows in each. All the work happens in the constructor, which hands the sections what they need
 * from the PaneContext; afterwards the pane only gives out pointers to them. Those raw pointers
 * own nothing, as each section is a Qt child of its box. Two sections are linked: data management
 * receives a callback into diagnostics, so diagnostics has to be built first.
 */
#include "ui/maintenance/AdvancedPane.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "state/AppSettings.h"
#include "state/DisplayProvider.h"
#include "ui/common/PaneWidgets.h"
#include "ui/maintenance/DataManagementSection.h"
#include "ui/maintenance/DiagnosticsSection.h"
#include "ui/maintenance/PasswordRow.h"
#include "ui/maintenance/ServerTokenSection.h"
#include "ui/maintenance/SettingsBackupSection.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

namespace catalogue = settings_catalogue;

// The names the desktop app keeps current on the UI thread, in the system's order.
DisplayStartupSection::DisplayNames providedNames(std::shared_ptr<DisplayProvider> provider) {
    // The closure shares ownership of the provider and asks it again at each call, so a later call
    // returns the displays known by then. Without a provider the list is empty.
    return [provider = std::move(provider)] {
        QStringList names;
        if (!provider) return names;
        for (const auto& display : provider->displays()) names << QString::fromStdString(display.name);
        return names;
    };
}

}  // namespace

AdvancedPane::AdvancedPane(const PaneContext& context, DisplayStartupSection::DisplayNames displayNames,
                           QWidget* parent)
    : QScrollArea(parent), database_(context.services.database) {
    setObjectName("AdvancedPane");
    // A Tab stop of its own (it scrolls): named for what it holds.
    setAccessibleName(tr("Advanced"));
    // Lets the content follow the viewport's width; otherwise it would keep the size of its own
    // hint.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    const auto& settings = context.services.settings;

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);

    auto* display = titledSection(tr("Display & Startup"), content);
    display->setTitle(display->title().replace('&', "&&"));  // shown as written, not as a shortcut
    auto* displayColumn = new QVBoxLayout(display);
    // An empty std::function tests false, so leaving out `displayNames` falls back to the
    // provider's list.
    displayStartup_ = new DisplayStartupSection(
        settings, context.settingsWriter, context.lockdown,
        displayNames ? std::move(displayNames) : providedNames(context.services.displays), display);
    displayColumn->addWidget(displayStartup_);
    column->addWidget(display);

    column->addWidget(buildSettingsLock(context, content));

    auto* network = titledSection(tr("Network Security"), content);
    auto* networkColumn = new QVBoxLayout(network);
    serverToken_ = new ServerTokenSection(settings, context.tasks, network);
    networkColumn->addWidget(serverToken_);
    column->addWidget(network);

    auto* diagnostics = titledSection(tr("Diagnostics"), content);
    auto* diagnosticsColumn = new QVBoxLayout(diagnostics);
    auto* diagnosticsSection = new DiagnosticsSection(context, diagnostics);
    diagnosticsColumn->addWidget(diagnosticsSection);
    column->addWidget(diagnostics);

    auto* backup = titledSection(tr("Settings Backup"), content);
    auto* backupColumn = new QVBoxLayout(backup);
    settingsBackup_ = new SettingsBackupSection(context, backup);
    backupColumn->addWidget(settingsBackup_);
    column->addWidget(backup);

    auto* data = titledSection(tr("Data Management"), content);
    auto* dataColumn = new QVBoxLayout(data);
    // The callback holds the diagnostics section by raw pointer. That works because both sections
    // sit under the same content widget and go away together with the pane.
    dataManagement_ = new DataManagementSection(
        context, [diagnosticsSection] { diagnosticsSection->refreshDatabaseSize(); }, data);
    dataColumn->addWidget(dataManagement_);
    column->addWidget(data);
    // Takes up spare height, so the boxes stay at the top of a tall pane instead of spreading out.
    column->addStretch(1);
    // Comes last because a scroll area needs the content's layout in place before it is handed
    // over; it also takes ownership of the content.
    setWidget(content);
}

// Builds one PasswordRow for each entry of a local table, so another password needs only another
// entry there. The rows write through the context's settings writer.
QGroupBox* AdvancedPane::buildSettingsLock(const PaneContext& context, QWidget* parent) {
    auto* box = titledSection(tr("Settings Lock"), parent);
    auto* column = new QVBoxLayout(box);
    auto* caption = secondaryText("settingsLockCaption",
                                  tr("Put the settings, the feature switches and the way out of In Operation mode "
                                     "behind passwords. Only a fingerprint of each password is kept."),
                                  box);
    caption->setFont(scaledFont(caption->font(), 0.85));
    column->addWidget(caption);
    const auto& settings = context.services.settings;
    struct Row {
        const char* name;
        PasswordRow::Texts texts;
        setting_kind::Text key;
        bool locked;
    };
    // A row starts as locked when its stored hash is not empty, and as unlocked when there are no
    // settings. With only a features hash stored, the three rows start unlocked, locked, unlocked.
    // The last text of each entry does not go through tr().
    const Row rows[] = {
        {"settingsPasswordRow",
         {tr("Settings password"), tr("Settings tabs are locked."), tr("Settings tabs are unlocked."),
          "the settings password"},
         catalogue::settingsPasswordHash,
         settings && !settings->settingsPasswordHash().empty()},
        {"featuresPasswordRow",
         {tr("Features password"), tr("Feature switches are locked."), tr("Feature switches are unlocked."),
          "the features password"},
         catalogue::featuresPasswordHash,
         settings && !settings->featuresPasswordHash().empty()},
        {"modePasswordRow",
         {tr("Mode lock password"), tr("A password is required to exit In Operation mode."),
          tr("No password required to switch modes."), "the mode lock password"},
         catalogue::operatingModePasswordHash,
         settings && !settings->operatingModePasswordHash().empty()},
    };
    for (const auto& row : rows) {
        auto* password = new PasswordRow(row.texts, row.key, row.locked, context.settingsWriter, box);
        password->setObjectName(row.name);
        column->addWidget(password);
    }
    return box;
}

}  // namespace mevo
