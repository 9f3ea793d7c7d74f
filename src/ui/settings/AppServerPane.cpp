/*
 * Builds a scrolling page of four boxes over one shared configuration model. The server and
 * behaviour controls are only bound to that model, while a monitor switch or a folder pick also
 * writes its own setting through the settings writer and puts the model back if the write fails. A
 * folder pick runs as a chain of callbacks: browse(), picked(), the grant, storePath(), the
 * bookmark and last the rebuild of the services. The Browse buttons stay disabled from the grant
 * on, so each way out of the chain has to enable them again.
 */
#include "ui/settings/AppServerPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "state/BookmarkService.h"
#include "state/KioskFolderRule.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/TypedFieldLine.h"
#include "ui/common/ToneColors.h"
#include "ui/common/UiNotifications.h"
#include "ui/settings/ConfigurationBindings.h"
#include "ui/settings/FolderGrants.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

using Fields = ConfigurationModel::Fields;
constexpr int kIconSide = 16;

// What differs between the three folder rows.
struct FolderSpec {
    const char* title;
    // Null when the row has no tooltip.
    const char* help;
    // Serves as the model's key for the path and as the stem of the row's object names:
    // "kioskBasePath" gives "kioskBasePathRow", "kioskBasePathLabel" and so on.
    const char* pathName;
    std::string Fields::*path;
    const char* flagName;
    // Tells whether access was granted; it drives the green mark and, over all rows, the warning.
    bool Fields::*flag;
    const char* bookmarkKey;
    AppSettings::Batch& (AppSettings::Batch::*setter)(const std::string&);
    // Called once a pick is stored, before the services are rebuilt.
    std::optional<std::filesystem::path> (BookmarkService::*resolve)();
};

// The order must follow the Folder enum, since rows are looked up by its value: images is 0,
// zemaBase 1, kioskBase 2. A swapped entry would store a pick under another folder's key.
const std::array<FolderSpec, 3> kFolders{{
    {"Main Images Folder", nullptr, "imagesFolderPath", &Fields::imagesFolderPath, "hasImagesBookmark",
     &Fields::hasImagesBookmark, BookmarkService::kImagesFolderBookmark, &AppSettings::Batch::setImagesFolderPath,
     &BookmarkService::resolveImagesFolder},
    {"Corvanta Base Folder", nullptr, "zemaBasePath", &Fields::zemaBasePath, "hasZemaBookmark", &Fields::hasZemaBookmark,
     BookmarkService::kZemaBaseBookmark, &AppSettings::Batch::setZemaBasePath, &BookmarkService::resolveZemaBase},
    {"Kiosk Folder (themes & artwork)", "Where kiosk themes live and where you drop seasonal artwork folders.",
     "kioskBasePath", &Fields::kioskBasePath, "hasKioskBookmark", &Fields::hasKioskBookmark,
     BookmarkService::kKioskBaseBookmark, &AppSettings::Batch::setKioskBasePath, &BookmarkService::resolveKioskBase},
}};

QLabel* caption(const QString& text, TextTone tone, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Error texts and paths pass through here, and QLabel would otherwise render anything that
    // looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setTone(*label, tone);
    return label;
}

// For switches that wait for Save: the binding changes the model and stores nothing itself.
// Compare monitorSwitch(), which writes at once.
QCheckBox* boundSwitch(const QString& label, const char* objectName, ConfigurationModel& model, const char* name,
                       bool Fields::*member, QWidget* parent) {
    auto* control = new QCheckBox(label, parent);
    control->setObjectName(objectName);
    bindSwitch(control, model, name, member);
    return control;
}

}  // namespace

AppServerPane::AppServerPane(const SettingsPaneContext& context, QWidget* parent) : QScrollArea(parent), context_(context) {
    setObjectName("AppServerPane");
    // Lets the content follow the width of the pane, which the word-wrapped captions need.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->addWidget(buildServer(content));
    column->addWidget(buildBehavior(content));
    column->addWidget(buildMonitors(content));
    column->addWidget(buildFolders(content));
    column->addStretch(1);
    setWidget(content);
    // Fills in paths, marks and the warning, so it can only run after buildFolders() has created
    // those widgets.
    showFolders();
}

QWidget* AppServerPane::buildServer(QWidget* parent) {
    auto* box = new QGroupBox(tr("Server"), parent);
    auto* form = new QFormLayout(box);
    auto* port = new QLineEdit(box);
    port->setObjectName("portField");
    // Inside its refusal line, so the form's label is no buddy: named here.
    port->setAccessibleName(tr("Port"));
    port->setMaximumWidth(100);
    bindText(port, *context_.model, "serverPort", &Fields::serverPort);
    form->addRow(tr("Port:"), withRefusalLine(port, checkBy(typed_fields::serverPort), box));
    auto* name = new QLineEdit(box);
    name->setObjectName("bonjourNameField");
    bindText(name, *context_.model, "bonjourServiceName", &Fields::bonjourServiceName);
    form->addRow(tr("Bonjour Name:"), name);
    return box;
}

QWidget* AppServerPane::buildBehavior(QWidget* parent) {
    auto* box = new QGroupBox(tr("App Behavior"), parent);
    auto* rows = new QVBoxLayout(box);
    auto& model = *context_.model;
    rows->addWidget(boundSwitch(tr("Launch at Login"), "launchAtLoginSwitch", model, "launchAtLogin",
                                &Fields::launchAtLogin, box));
    rows->addWidget(boundSwitch(tr("Auto-start Server on Launch"), "autoStartSwitch", model, "autoStartOnLaunch",
                                &Fields::autoStartOnLaunch, box));
    rows->addWidget(boundSwitch(tr("Keep Alive (restart on failure)"), "keepAliveSwitch", model, "keepAlive",
                                &Fields::keepAlive, box));
    auto* hide = boundSwitch(tr("Hide window after start (tray icon only)"), "hideWindowSwitch", model,
                             "hideWindowAfterStart", &Fields::hideWindowAfterStart, box);
    hide->setToolTip(tr("Once start-up has finished, the main window closes and Mevo keeps running from its tray icon."));
    rows->addWidget(hide);
    return box;
}

QWidget* AppServerPane::buildMonitors(QWidget* parent) {
    auto* box = new QGroupBox(tr("Pipeline Status Circles"), parent);
    auto* rows = new QVBoxLayout(box);
    rows->addWidget(caption(tr("Show a status circle in the sidebar for each part of your photo pipeline you want to "
                               "watch. Green means running, red means not \u2014 anything you don't monitor is hidden."),
                            TextTone::secondary, box));
    rows->addWidget(monitorSwitch(tr("Monitor Image Sync"), "monitorImageSync", &Fields::monitorImageSync,
                                  &AppSettings::Batch::setMonitorImageSync, box));
    rows->addWidget(monitorSwitch(tr("Monitor ZEMA-Rendex"), "monitorRendex", &Fields::monitorRendex,
                                  &AppSettings::Batch::setMonitorRendex, box));
    rows->addWidget(monitorSwitch(tr("Monitor Spoolwick"), "monitorSpoolwick", &Fields::monitorSpoolwick,
                                  &AppSettings::Batch::setMonitorSpoolwick, box));
    // One label serves all three switches, so a new toggle clears the message of an earlier one.
    // It may be created after them because their handlers look it up only when a toggle happens.
    monitorError_ = caption(QString(), TextTone::red, box);
    monitorError_->setObjectName("monitorError");
    monitorError_->hide();
    rows->addWidget(monitorError_);
    return box;
}

// Makes a switch that stores itself: the model changes first, then a batch with this one setting
// is saved, and a failure turns both the model and the switch back. `name`, `member` and `setter`
// must all belong to the same setting.
QCheckBox* AppServerPane::monitorSwitch(const QString& label, const char* name, bool Fields::*member,
                                        AppSettings::Batch& (AppSettings::Batch::*setter)(bool), QWidget* parent) {
    auto* control = new QCheckBox(label, parent);
    control->setObjectName(QString::fromLatin1(name) + "Switch");
    {
        // Opening the pane stores and announces nothing.
        const QSignalBlocker blocker(control);
        control->setChecked(context_.model->fields().*member);
    }
    connect(control, &QCheckBox::toggled, this, [this, control, name, member, setter](bool on) {
        auto* writer = context_.context->settingsWriter;
        if (!writer) return;
        context_.model->set(name, member, on);
        monitorError_->hide();
        // The batch holds nothing but this switch, so edits elsewhere in the window still wait for
        // Save.
        AppSettings::Batch batch;
        (batch.*setter)(on);
        writer->save(
            this, tr("the pipeline monitor"), std::move(batch),
            [this] {
                // Sent only after the save succeeded, so a listener that reads the settings finds
                // the new value.
                if (auto* notifications = context_.context->notifications) Q_EMIT notifications->pipelineMonitorChanged();
            },
            [this, control, name, member, on](const QString& error) {
                // Without the blocker, turning the switch back would count as a toggle and start
                // another save. If switching on fails, `on` is true and both switch and model
                // return to false.
                const QSignalBlocker blocker(control);
                control->setChecked(!on);
                context_.model->set(name, member, !on);
                monitorError_->setText(error);
                monitorError_->show();
            });
    });
    return control;
}

QWidget* AppServerPane::buildFolders(QWidget* parent) {
    auto* box = new QGroupBox(tr("Folders"), parent);
    folders_ = box;
    auto* rows = new QVBoxLayout(box);
    for (std::size_t index = 0; index < kFolders.size(); ++index) {
        const auto& spec = kFolders[index];
        // A reference into rows_, so the widgets created below are the ones showFolders() and the
        // pick callbacks reach later.
        auto& row = rows_[index];
        auto* line = new QWidget(box);
        line->setObjectName(QString::fromLatin1(spec.pathName) + "Row");
        if (spec.help) line->setToolTip(tr(spec.help));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(tr(spec.title), line);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 0.9);
        title->setFont(bold);
        texts->addWidget(title);
        // Eliding in the middle keeps both the start of a long path and its last folder readable.
        row.path = new ElidedLabel(QString(), line, Qt::ElideMiddle);
        row.path->setObjectName(QString::fromLatin1(spec.pathName) + "Label");
        setTone(*row.path, TextTone::secondary);
        texts->addWidget(row.path);
        layout->addLayout(texts, 1);
        row.granted = new QLabel(line);
        row.granted->setObjectName(QString::fromLatin1(spec.pathName) + "Granted");
        row.granted->setPixmap(tintedSymbol("checkmark.circle.fill", toneColor(TextTone::green, palette()), kIconSide));
        // The mark is a picture without text, so a screen reader needs this name.
        row.granted->setAccessibleName(tr("Access granted"));
        layout->addWidget(row.granted);
        auto* browseButton = new QPushButton(tr("Browse..."), line);
        browseButton->setObjectName(QString::fromLatin1(spec.pathName) + "Browse");
        browseButton->setAccessibleName(tr("Browse for %1").arg(tr(spec.title)));
        // The loop index becomes the Folder value, which holds because the table keeps the enum's
        // order. It is captured by value, as the click comes long after the loop.
        connect(browseButton, &QPushButton::clicked, this, [this, index] { browse(static_cast<Folder>(index)); });
        layout->addWidget(browseButton);
        rows->addWidget(line);
        // Sits below the row in the box rather than inside it, so a long message can wrap over the
        // full width.
        row.refusal = caption(QString(), TextTone::red, box);
        row.refusal->setObjectName(QString::fromLatin1(spec.pathName) + "Refusal");
        row.refusal->hide();
        rows->addWidget(row.refusal);
    }
    warning_ = new QWidget(box);
    warning_->setObjectName("folderWarning");
    auto* warningLayout = new QHBoxLayout(warning_);
    warningLayout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(warning_);
    icon->setPixmap(tintedSymbol("exclamationmark.triangle.fill", toneColor(TextTone::orange, palette()), kIconSide));
    warningLayout->addWidget(icon);
    warningLayout->addWidget(
        caption(tr("Select all three folders to grant file access. This is required once."), TextTone::secondary, warning_),
        1);
    rows->addWidget(warning_);
    busy_ = caption(tr("Updating the services for the new folder\u2026"), TextTone::secondary, box);
    busy_->setObjectName("foldersBusy");
    busy_->hide();
    rows->addWidget(busy_);
    return box;
}

// Redraws all rows from the model and keeps no state, so it must be called after each change to a
// path or a flag.
void AppServerPane::showFolders() {
    const auto& fields = context_.model->fields();
    bool allGranted = true;
    for (std::size_t index = 0; index < kFolders.size(); ++index) {
        const auto& spec = kFolders[index];
        rows_[index].path->setText(QString::fromStdString(fields.*spec.path));
        rows_[index].granted->setVisible(fields.*spec.flag);
        // One missing grant is enough to show the warning: flags of true, true and false leave
        // allGranted false.
        allGranted = allGranted && fields.*spec.flag;
    }
    warning_->setVisible(!allGranted);
}

void AppServerPane::setFoldersBusy(bool busy) {
    // The rows wait until the services are rebuilt: a second pick meanwhile would rebuild
    // from a half-changed set.
    for (QWidget* child : folders_->findChildren<QPushButton*>()) child->setEnabled(!busy);
    // The search above goes through nested widgets, so it reaches the Browse button of each row;
    // labels and paths stay readable meanwhile.
    busy_->setVisible(busy);
}

// Only asks for the folder. The buttons aren't disabled until picked() has a folder that passed
// its check, so a cancelled panel leaves nothing to undo.
void AppServerPane::browse(Folder folder) {
    grantFolderAccess(this, context_, [this, folder](std::filesystem::path chosen) { picked(folder, chosen); });
}

// Works in a fixed order: check the folder, disable the buttons, save the grant, and only then
// store the path. A failed grant therefore leaves the old path in both the model and the settings.
void AppServerPane::picked(Folder folder, const std::filesystem::path& chosen) {
    const auto& spec = kFolders[folder];
    auto& row = rows_[folder];
    // A message from an earlier attempt would otherwise stand beside the new pick.
    row.refusal->hide();
    // Refused before any grant is stored: kiosks would read what the folder holds.
    const auto settings = context_.context ? context_.context->services.settings : nullptr;
    // Only the kiosk folder has a rule, which compares the pick with the paths in the settings.
    if (folder == kioskBase && settings) {
        if (const auto refused = kioskFolderRefusal(chosen, settings->paths())) {
            row.refusal->setText(QString::fromStdString(*refused));
            row.refusal->show();
            // Returns before the buttons are disabled, so there is nothing to release.
            return;
        }
    }
    setFoldersBusy(true);
    // `chosen` is copied into the callback because the reference may be gone when the grant
    // finishes. The row is looked up again for the same reason: `row` is a local.
    saveFolderGrant(this, context_, chosen, spec.bookmarkKey, [this, folder, chosen](bool saved) {
        if (!saved) {
            rows_[folder].refusal->setText(
                tr("Couldn't grant access to %1 \u2014 see the log.").arg(QString::fromStdString(chosen.string())));
            rows_[folder].refusal->show();
            setFoldersBusy(false);
            return;
        }
        // The buttons stay disabled here; storePath() takes over the duty to enable them.
        storePath(folder, chosen.string());
    });
}

// Expects the buttons to be disabled and the grant saved. The new path shows at once, but the flag
// turns true only after the path is stored.
void AppServerPane::storePath(Folder folder, const std::string& path) {
    const auto& spec = kFolders[folder];
    auto* writer = context_.context->settingsWriter;
    if (!writer) {
        // Without a writer nothing can be stored, so the model keeps its path and the buttons come
        // back.
        setFoldersBusy(false);
        return;
    }
    // Has to be read before the model changes, as the failure callback restores it.
    const std::string previous = context_.model->fields().*spec.path;
    context_.model->set(spec.pathName, spec.path, path);
    showFolders();
    AppSettings::Batch batch;
    (batch.*spec.setter)(path);
    writer->save(
        this, tr("the folder"), std::move(batch),
        [this, folder] {
            const auto& granted = kFolders[folder];
            // The flag waits for a successful save, so a failed one never adds a green mark. An
            // earlier grant's mark stays as it was.
            context_.model->set(granted.flagName, granted.flag, true);
            showFolders();
            // The remembered folder first: the rebuilt services take their folders from it.
            withBookmarks(
                this, context_,
                [resolve = granted.resolve](BookmarkService& bookmarks) {
                    (bookmarks.*resolve)();
                    // The resolved path itself isn't used here; the call is made for what it does
                    // in the bookmark service.
                    return true;
                },
                [this](bool) {
                    if (!context_.reinitializeServices) {
                        // With no rebuild to wait for, the pick is complete.
                        setFoldersBusy(false);
                        return;
                    }
                    // The rebuild can outlast the pane, for example when the settings window
                    // closes meanwhile. The QPointer is null by then, and the callback does
                    // nothing instead of touching a deleted widget.
                    context_.reinitializeServices([guard = QPointer<AppServerPane>(this)](ServiceSet) {
                        if (guard) guard->setFoldersBusy(false);
                    });
                });
        },
        [this, folder, previous](const QString& error) {
            const auto& refused = kFolders[folder];
            // Puts back what storePath() showed early: with /old stored and /new picked, the label
            // goes from /new back to /old and the error appears below it.
            context_.model->set(refused.pathName, refused.path, previous);
            showFolders();
            rows_[folder].refusal->setText(error);
            rows_[folder].refusal->show();
            setFoldersBusy(false);
        });
}

}  // namespace mevo
