/*
 * Edits the image sync settings and stores each change as it is made, with no save button. The
 * constructor builds the controls, then a background task reads the stored values; its result
 * fills the controls, connects them and starts the status feed, in that order, so that filling
 * writes nothing. Later edits go through the settings writer, and a change of the switch or the
 * interval also restarts the sync coordinator. values_ holds what the mode, folder and last-found
 * displays are drawn from. Folder grants, network browsing and host lookups run as tasks and
 * report back to the pane.
 */
#include "ui/maintenance/FolderSyncSettingsPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "platform/MainLoop.h"
#include "platform/PlainText.h"
#include "services/housekeeping/FolderSyncCoordinator.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/common/ToneLine.h"
#include "ui/maintenance/DiscoverSharesDialog.h"
#include "ui/maintenance/FolderSyncFolderRow.h"
#include "ui/maintenance/FolderSyncStatusSection.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

using namespace std::chrono_literals;

// Limits how long the sheet's busy page stays up; the browse runs in a task, so the pane keeps
// responding meanwhile.
constexpr auto kBrowseTimeout = 4s;
constexpr int kIntervalWidth = 70;

// Label and help are kept as plain literals and go through tr() only when shown, since the table
// is a compile-time constant.
struct ModeRow {
    FolderSyncMode mode;
    const char* label;
    const char* help;
};

// The position in this table is also the picker's index: 0 is update, 1 is add only, 2 is mirror.
// fill() and saveMode() translate between index and mode through it, so the picker must be filled
// in the same order.
constexpr std::array<ModeRow, 3> kModeRows{{
    {FolderSyncMode::update, "Update (copy new & changed)",
     "New photos are copied, and a photo that changed at the source replaces the old copy. Nothing is ever deleted."},
    {FolderSyncMode::ignoreExisting, "Add only (never overwrite)",
     "Only photos that aren't already here are copied. Existing files are left exactly as they are."},
    {FolderSyncMode::mirror, "Mirror (match source exactly)",
     "The destination is made to match the source exactly \u2014 new and changed photos are copied, and photos "
     "removed at the source are removed here too."},
}};

QString text(const std::string& value) { return QString::fromStdString(value); }
// Strips spaces and tabs at both ends, so a field holding only blanks becomes an empty string. The
// result is copied into a string of its own before the temporary from toStdString() goes away.
std::string trimmed(const QString& typed) { return std::string(trimSpacesAndTabs(typed.toStdString())); }

QLineEdit* field(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Saves one folder's grant where the bookmark service lives, then opens it for the sync,
// so the coordinator's next pass takes it. Waits for the main loop: call off the UI thread.
bool grantOnMainLoop(MainLoop& loop, BookmarkService& bookmarks, const std::filesystem::path& folder, bool source) {
    try {
        // The lambda can capture by reference only because call() does not return before it has
        // run.
        return loop.call([&] {
            // A bookmark that cannot be saved ends the grant here, before anything is resolved for
            // the sync.
            if (!bookmarks.saveBookmark(folder, source ? BookmarkService::kSyncSourceBookmark
                                                       : BookmarkService::kSyncDestBookmark)) {
                return false;
            }
            (void)(source ? bookmarks.resolveSyncSource() : bookmarks.resolveSyncDest());
            // Success means the bookmark was saved; the outcome of resolving it is deliberately
            // not looked at.
            return true;
        });
    } catch (const MainLoopStopped&) {
        return false;  // quitting
    }
}

}  // namespace

FolderSyncSettingsPane::FolderSyncSettingsPane(const PaneContext& context, QWidget* parent)
    : QScrollArea(parent),
      services_(context.services),
      tasks_(context.tasks),
      writer_(context.settingsWriter),
      dialogs_(context.dialogs) {
    setObjectName("FolderSyncSettingsPane");
    // A Tab stop of its own (it scrolls): named for what it holds.
    setAccessibleName(tr("Image Sync"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    build();
    // Without a task runner or settings there is nothing to load: the sections stay hidden, the
    // controls stay unconnected and loaded_ stays false.
    if (!tasks_ || !services_.settings) return;
    tasks_->run(
        this, [settings = services_.settings, bookmarks = services_.bookmarks] {
            // Runs away from the UI thread and so uses only the captured services, never the pane.
            // The bookmark service may be absent and is therefore passed as a plain pointer.
            return FolderSyncPaneStart::read(*settings, bookmarks.get());
        },
        [this](FolderSyncPaneStart start) {
            fill(start);
            connectControls();
            watchStatus();
            // Set last, once the status observer is in place; the destructor uses it to tell
            // whether there is an observer to remove.
            loaded_ = true;
        });
}

// A pane closed before its values arrived never installed an observer, so it leaves the
// coordinator's alone.
FolderSyncSettingsPane::~FolderSyncSettingsPane() {
    // The coordinator outlives the pane: an update already on its way finds the pane gone.
    if (loaded_ && services_.folderSync) services_.folderSync->setStatusObserver({});
}

// Creates the widgets without any stored value. Everything below the main switch sits in one
// container, so showSections() can show or hide it as a whole.
void FolderSyncSettingsPane::build() {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);

    auto* main = titledSection(tr("Image Sync"), content);
    auto* mainColumn = new QVBoxLayout(main);
    enableSwitch_ = new QCheckBox(tr("Pull photos from another computer"), main);
    enableSwitch_->setObjectName("enableSwitch");
    enableSwitch_->setToolTip(tr("Copies new photos from a shared folder on your capture computer into this "
                                 "computer's images folder, automatically and one-way."));
    mainColumn->addWidget(enableSwitch_);
    mainColumn->addWidget(toneCaption("oneWayCaption",
                                      tr("One-way: files are copied here, never sent back. Runs quietly in the "
                                         "background and recovers on its own if the network drops."),
                                      TextTone::secondary, main));
    error_ = toneCaption("saveError", QString(), TextTone::red, main);
    error_->hide();
    mainColumn->addWidget(error_);
    column->addWidget(main);

    sections_ = new QWidget(content);
    sections_->setObjectName("sections");
    auto* sectionColumn = new QVBoxLayout(sections_);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->addWidget(buildFolders(sections_));
    sectionColumn->addWidget(buildConnection(sections_));
    sectionColumn->addWidget(buildBehavior(sections_));
    sectionColumn->addWidget(buildSignIn(sections_));
    auto* statusBox = titledSection(tr("Status"), sections_);
    auto* statusColumn = new QVBoxLayout(statusBox);
    status_ = new FolderSyncStatusSection(services_.folderSync != nullptr, QLocale(), statusBox);
    statusColumn->addWidget(status_);
    sectionColumn->addWidget(statusBox);
    // Hidden until fill() knows the stored switch. This also keeps staff from using controls that
    // are not connected yet.
    sections_->hide();
    column->addWidget(sections_);
    column->addStretch(1);
    setWidget(content);

    // Created once and reused for each search, which is why its sharePicked signal needs
    // connecting only once.
    discoverDialog_ = new DiscoverSharesDialog(this);
}

QWidget* FolderSyncSettingsPane::buildFolders(QWidget* parent) {
    auto* box = titledSection(tr("Folders"), parent);
    auto* column = new QVBoxLayout(box);
    sourceRow_ = new FolderSyncFolderRow(
        tr("Source (shared folder on the other computer)"),
        tr("Pick the shared folder on your capture computer after mounting it in the Finder (it appears under "
           "/Volumes)."),
        box);
    sourceRow_->setObjectName("sourceRow");
    column->addWidget(sourceRow_);
    destRow_ = new FolderSyncFolderRow(tr("Destination"),
                                       tr("Where photos are copied to. Leave as the Main Images Folder unless you "
                                          "need a different location."),
                                       box);
    destRow_->setObjectName("destinationRow");
    column->addWidget(destRow_);
    useMainButton_ = new QPushButton(tr("Use Main Images Folder instead"), box);
    useMainButton_->setObjectName("useMainImagesFolderButton");
    useMainButton_->setAutoDefault(false);
    QFont small = useMainButton_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    useMainButton_->setFont(small);
    column->addWidget(useMainButton_, 0, Qt::AlignLeft);
    // Needs both rows and the button to exist. It draws the initial values_ for now; fill() calls
    // it again with the stored ones.
    showFolders();
    return box;
}

QWidget* FolderSyncSettingsPane::buildConnection(QWidget* parent) {
    auto* box = titledSection(tr("Connection"), parent);
    auto* form = new QFormLayout(box);
    reconnectField_ = field("reconnectField", box);
    reconnectField_->setPlaceholderText(tr("e.g. 192.168.1.50 or smb://192.168.1.50/Photos"));
    reconnectField_->setToolTip(tr("The address used to reconnect the shared folder if its mount drops. Set your "
                                   "capture computer's fixed IP here so reconnecting never depends on Bonjour."));
    form->addRow(tr("Reconnect address:"), reconnectField_);
    auto* discoverRow = new QWidget(box);
    discoverRow->setToolTip(tr("Finds shared computers automatically. Once found, the address is remembered so "
                               "day-to-day syncs skip Bonjour."));
    auto* line = new QHBoxLayout(discoverRow);
    line->setContentsMargins(0, 0, 0, 0);
    auto* discoverButton = new QPushButton(symbolIcon("antenna.radiowaves.left.and.right"),
                                           tr("Discover on network\u2026"), discoverRow);
    discoverButton->setObjectName("discoverButton");
    discoverButton->setAutoDefault(false);
    // Connected here and not in connectControls(): the button is out of reach while the sections
    // are hidden, and opening the sheet stores nothing by itself.
    connect(discoverButton, &QPushButton::clicked, this, &FolderSyncSettingsPane::discover);
    line->addWidget(discoverButton);
    lastFound_ = toneCaption("lastFoundText", QString(), TextTone::secondary, discoverRow);
    lastFound_->hide();
    line->addWidget(lastFound_, 1);
    form->addRow(discoverRow);
    return box;
}

QWidget* FolderSyncSettingsPane::buildBehavior(QWidget* parent) {
    auto* box = titledSection(tr("Behavior"), parent);
    auto* form = new QFormLayout(box);
    modePicker_ = new QComboBox(box);
    modePicker_->setObjectName("modePicker");
    // Adding the first entry makes it current and emits currentIndexChanged, which goes unheard
    // because saveMode() is connected only after loading.
    for (const auto& row : kModeRows) modePicker_->addItem(tr(row.label), text(toString(row.mode)));
    form->addRow(tr("When copying:"), modePicker_);
    modeHelp_ = toneCaption("modeHelp", QString(), TextTone::secondary, box);
    form->addRow(modeHelp_);
    mirrorWarning_ = new ToneLine(box);
    mirrorWarning_->setObjectName("mirrorWarning");
    mirrorWarning_->showLine("exclamationmark.triangle.fill", TextTone::orange,
                             tr("Mirror deletes photos here that are no longer on the source. Use only when this "
                                "folder should exactly match the source."));
    form->addRow(mirrorWarning_);

    auto* intervalRow = new QWidget(box);
    intervalRow->setToolTip(tr("How often to look for new photos. Minimum 10 seconds."));
    auto* line = new QHBoxLayout(intervalRow);
    line->setContentsMargins(0, 0, 0, 0);
    intervalField_ = field("intervalField", intervalRow);
    intervalField_->setFixedWidth(kIntervalWidth);
    intervalField_->setAccessibleName(tr("Check every (seconds)"));
    line->addWidget(intervalField_);
    line->addWidget(toneCaption("secondsCaption", tr("seconds"), TextTone::secondary, intervalRow));
    line->addStretch(1);
    form->addRow(tr("Check every:"), intervalRow);

    extensionsField_ = field("extensionsField", box);
    extensionsField_->setPlaceholderText("jpg,jpeg,png,heic,tif,tiff");
    extensionsField_->setToolTip(tr("Only files with these extensions are copied. Leave blank to copy everything."));
    form->addRow(tr("File types:"), extensionsField_);
    // Comes after the help label and the warning have been created, since it sets both to match
    // values_.mode.
    showMode();
    return box;
}

QWidget* FolderSyncSettingsPane::buildSignIn(QWidget* parent) {
    auto* box = titledSection(tr("Share Sign-in (optional)"), parent);
    auto* form = new QFormLayout(box);
    form->addRow(toneCaption("signInCaption",
                             tr("Leave blank if the shared folder is open to everyone, or if you already saved the "
                                "password in the Finder when mounting it. The password is stored securely in the "
                                "Keychain."),
                             TextTone::secondary, box));
    usernameField_ = field("usernameField", box);
    form->addRow(tr("Username:"), usernameField_);
    passwordField_ = field("passwordField", box);
    passwordField_->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password:"), passwordField_);
    // The text is fixed and only shown or hidden. A failed password save thus gets its own line
    // beside the field and does not use the general error line at the top.
    passwordError_ = toneCaption("passwordError", tr("The password could not be stored securely."), TextTone::red, box);
    passwordError_->hide();
    form->addRow(passwordError_);
    return box;
}

// Must run before connectControls(): setting the switch and the picker emits the same signals a
// user's change does and would write the loaded values straight back.
void FolderSyncSettingsPane::fill(const FolderSyncPaneStart& start) {
    // Comes first because the show methods at the end read values_, all but showSections(), which
    // reads the switch set just below.
    values_ = start;
    enableSwitch_->setChecked(start.enabled);
    reconnectField_->setText(text(start.reconnectHost));
    for (std::size_t i = 0; i < kModeRows.size(); ++i) {
        // The picker works by index, so the stored mode is looked up in the table; mirror, for
        // example, selects index 2.
        if (kModeRows[i].mode == start.mode) modePicker_->setCurrentIndex(static_cast<int>(i));
    }
    intervalField_->setText(text(start.intervalText));
    extensionsField_->setText(text(start.extensionsText));
    usernameField_->setText(text(start.username));
    passwordField_->setText(text(start.password));
    showSections();
    showFolders();
    showMode();
    showLastFound();
}

// Call once, after fill(). A second call would connect everything twice and save each edit twice.
void FolderSyncSettingsPane::connectControls() {
    connect(enableSwitch_, &QCheckBox::toggled, this, &FolderSyncSettingsPane::switchSync);
    connect(sourceRow_, &FolderSyncFolderRow::browseClicked, this, [this] { chooseFolder(FolderRole::source); });
    connect(destRow_, &FolderSyncFolderRow::browseClicked, this, [this] { chooseFolder(FolderRole::destination); });
    connect(useMainButton_, &QPushButton::clicked, this, &FolderSyncSettingsPane::useMainImagesFolder);
    connect(modePicker_, &QComboBox::currentIndexChanged, this, &FolderSyncSettingsPane::saveMode);
    // textEdited reports only typing, unlike textChanged, so code can set these fields without
    // causing a save. applyResolvedHost() depends on that for the reconnect address.
    connect(intervalField_, &QLineEdit::textEdited, this, &FolderSyncSettingsPane::saveInterval);
    connect(passwordField_, &QLineEdit::textEdited, this, &FolderSyncSettingsPane::savePassword);
    // Texts the field keeps as typed; what is stored is trimmed where the setting says so.
    const auto saveText = [this](QLineEdit* edit, const QString& what, auto batchOf) {
        // Runs for each keystroke. batchOf turns the typed text into the one setting that belongs
        // to this field, which lets three fields share the same saving and error handling.
        connect(edit, &QLineEdit::textEdited, this, [this, what, batchOf](const QString& typed) {
            if (!writer_) return;
            writer_->save(this, what, batchOf(typed), {}, [this](const QString& error) { showError(error); });
        });
    };
    saveText(reconnectField_, "the reconnect address", [](const QString& typed) {
        return AppSettings::Batch().setFolderSyncReconnectHost(trimmed(typed));
    });
    saveText(extensionsField_, "the file types", [](const QString& typed) {
        return AppSettings::Batch().setFolderSyncExtensionsText(typed.toStdString());
    });
    saveText(usernameField_, "the share username", [](const QString& typed) {
        return AppSettings::Batch().setFolderSyncUsername(trimmed(typed));
    });
    // Captures the coordinator and not the pane, because the handler needs nothing else from it.
    connect(status_, &FolderSyncStatusSection::syncNowClicked, this, [coordinator = services_.folderSync] {
        // The pass reports through the status; its answer is not waited for.
        if (coordinator) (void)coordinator->syncNow();
    });
    connect(discoverDialog_, &DiscoverSharesDialog::sharePicked, this, &FolderSyncSettingsPane::pickShare);
}

// Installs the observer first and reads the current status afterwards, so a change between the two
// steps still arrives through the observer.
void FolderSyncSettingsPane::watchStatus() {
    const auto& coordinator = services_.folderSync;
    if (!coordinator) return;
    // Called on the coordinator's threads: the snapshot travels to the UI thread, where a
    // pane that has gone drops it.
    coordinator->setStatusObserver([pane = QPointer<FolderSyncSettingsPane>(this)](const FolderSyncStatus& status) {
        // The application object is the target because it lives on the UI thread and outlasts the
        // pane. The pane pointer is examined only inside the queued call, on the thread where the
        // pane is destroyed, so it cannot vanish between the check and its use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pane, status] {
                if (pane) pane->status_->showStatus(status);
            },
            Qt::QueuedConnection);
    });
    status_->showStatus(coordinator->status());
}

void FolderSyncSettingsPane::switchSync(bool enabled) {
    // The sections follow the switch at once, without waiting for the write; a refusal puts both
    // back.
    showSections();
    if (!writer_) return;
    writer_->save(
        this, "the folder sync switch", AppSettings::Batch().setFolderSyncEnabled(enabled),
        [this] { restartCoordinator(); },
        [this, enabled](const QString& error) {
            // Without the blocker, setting the switch back would emit toggled and save once more.
            // As the signal is held back, showSections() has to be called by hand below.
            const QSignalBlocker quiet(enableSwitch_);
            enableSwitch_->setChecked(!enabled);
            showSections();
            showError(error);
        });
}

// Called for each keystroke: typing 120 passes 1, 12 and 120 in turn. Text that intervalToStore()
// gives no number for is left in the field, with nothing stored and no error shown. Each number
// that is stored restarts the coordinator.
void FolderSyncSettingsPane::saveInterval(const QString& typed) {
    const auto seconds = FolderSyncPaneStart::intervalToStore(typed.toStdString());
    if (!seconds || !writer_) return;
    writer_->save(
        this, "the sync interval", AppSettings::Batch().setFolderSyncIntervalSeconds(*seconds),
        [this] { restartCoordinator(); }, [this](const QString& error) { showError(error); });
}

void FolderSyncSettingsPane::saveMode(int index) {
    // A combo box reports -1 when nothing is selected; cast to an unsigned index, that would point
    // far outside the table.
    if (index < 0 || index >= static_cast<int>(kModeRows.size())) return;
    const FolderSyncMode previous = values_.mode;
    values_.mode = kModeRows[static_cast<std::size_t>(index)].mode;
    // Help text and mirror warning change before the write ends, so staff see at once what the
    // chosen mode does. Picking index 2, for instance, brings up the warning about deleted photos.
    showMode();
    if (!writer_) return;
    writer_->save(this, "the copy mode", AppSettings::Batch().setFolderSyncMode(values_.mode), {},
                  [this, previous](const QString& error) {
                      values_.mode = previous;
                      // Keeps the index change below from calling saveMode() again, which would
                      // write the previous mode as if staff had picked it.
                      const QSignalBlocker quiet(modePicker_);
                      for (std::size_t i = 0; i < kModeRows.size(); ++i) {
                          if (kModeRows[i].mode == previous) modePicker_->setCurrentIndex(static_cast<int>(i));
                      }
                      showMode();
                      showError(error);
                  });
}

void FolderSyncSettingsPane::savePassword(const QString& typed) {
    if (!writer_) return;
    // Takes away the message of an earlier attempt while this one is under way.
    passwordError_->hide();
    // The value lives only in this call and the secret store; the writer's log line names the
    // account, never the value.
    writer_->saveReporting(
        this, "the share password",
        [password = typed.toStdString()](AppSettings& settings) {
            // An emptied field removes the stored password instead of saving an empty one. As this
            // runs per keystroke, typing three characters saves three times, each value replacing
            // the one before.
            return password.empty() ? settings.secrets().keychainDelete(kFolderSyncPasswordAccount)
                                    : settings.secrets().keychainSave(kFolderSyncPasswordAccount, password);
        },
        [this] { passwordError_->hide(); }, [this](const QString&) { passwordError_->show(); });
}

// Asks for a folder, saves the grant in a task, and only then takes over the path through
// granted(). Cancelling the chooser changes nothing.
void FolderSyncSettingsPane::chooseFolder(FolderRole role) {
    if (!dialogs_) return;
    const FolderChooser request{tr("Grant Access"), tr("Select the folder to grant access"), tr("Grant Access"), {},
                                true};
    const auto chosen = dialogs_->chooseFolder(alertParent(this), request);
    if (!chosen || !tasks_ || !services_.mainLoop || !services_.bookmarks) return;
    const bool source = role == FolderRole::source;
    const std::filesystem::path folder = *chosen;
    // Shared by the two ways a grant can fail: the task returning false and the task itself ending
    // in an error. It captures by value because it runs after this method has returned.
    const auto refused = [this, role, folder] {
        FolderSyncFolderRow* row = role == FolderRole::source ? sourceRow_ : destRow_;
        row->showFailure(tr("Couldn't grant access to %1 \u2014 see the log.").arg(text(folder.string())));
    };
    // A task is needed because grantOnMainLoop() waits for the main loop; called directly, it
    // would hold up the window until the bookmark is saved.
    tasks_->run(
        this,
        [loop = services_.mainLoop, bookmarks = services_.bookmarks, folder, source] {
            return grantOnMainLoop(*loop, *bookmarks, folder, source);
        },
        [this, role, folder, refused](bool saved) {
            if (!saved) {
                refused();
                return;
            }
            (role == FolderRole::source ? sourceRow_ : destRow_)->showFailure({});
            granted(role, folder.string());
        },
        [refused](const QString&) { refused(); });
}

// Takes a folder into use once its bookmark is saved. If storing the path is then refused, the
// error appears at the top, while the row goes on showing the folder and its mark.
void FolderSyncSettingsPane::granted(FolderRole role, const std::string& path) {
    const bool source = role == FolderRole::source;
    (source ? values_.sourcePath : values_.destPath) = path;
    (source ? values_.hasSourceBookmark : values_.hasDestBookmark) = true;
    // Draws the new path and the green mark; for a destination this also brings up the button that
    // leads back to the main images folder.
    showFolders();
    if (!writer_) return;
    auto batch = source ? AppSettings::Batch().setFolderSyncSourcePath(path)
                        : AppSettings::Batch().setFolderSyncDestPath(path);
    writer_->save(this, source ? "the sync source folder" : "the sync destination folder", std::move(batch), {},
                  [this](const QString& error) { showError(error); });
}

// An empty destination path stands for the main images folder, so clearing the path is the whole
// switch. The old folder's bookmark is dropped as well.
void FolderSyncSettingsPane::useMainImagesFolder() {
    values_.destPath.clear();
    values_.hasDestBookmark = false;
    showFolders();
    if (writer_) {
        writer_->save(this, "the sync destination folder", AppSettings::Batch().setFolderSyncDestPath(""), {},
                      [this](const QString& error) { showError(error); });
    }
    // The bookmark service lives on the main loop; nothing here waits for it.
    if (services_.mainLoop && services_.bookmarks) {
        // The posted call carries its own copy of the service pointer, so it does not depend on
        // the pane still being open when it runs.
        services_.mainLoop->post([bookmarks = services_.bookmarks] { bookmarks->clearSyncDest(); });
    }
}

void FolderSyncSettingsPane::discover() {
    // A lookup of an earlier opening must not close this one, nor store its pick.
    lookups_.next();
    discoverDialog_->showSearching();
    // open() returns at once, unlike exec(), so the browse below starts while the sheet already
    // shows its busy page.
    discoverDialog_->open();
    if (!tasks_ || !services_.shares) {
        // With no means to browse, the sheet goes straight to the nothing-found text instead of
        // searching forever.
        discoverDialog_->showShares({});
        return;
    }
    // A browse overtaken by a newer one is dropped: only the latest fills the list.
    tasks_->runLatest(
        this, browses_, [shares = services_.shares] { return shares->browse(kBrowseTimeout); },
        [this](std::vector<NetworkShareService::DiscoveredShare> found) { discoverDialog_->showShares(found); });
}

// Stores the share's name at once and looks up its host afterwards, so the name is saved even when
// the lookup finds nothing. The sheet stays open until the lookup ends.
void FolderSyncSettingsPane::pickShare(const NetworkShareService::DiscoveredShare& share) {
    if (writer_) {
        writer_->save(this, "the shared computer's name", AppSettings::Batch().setFolderSyncBonjourServiceName(share.name),
                      {}, [this](const QString& error) { showError(error); });
    }
    if (!tasks_ || !services_.shares) {
        // Without a lookup there is no host to store; the call merely closes the sheet.
        applyResolvedHost(std::nullopt);
        return;
    }
    // Of two picks, the later one's host is the one applied: a lookup that ends after a newer
    // one began is dropped, so the cached host always belongs to the stored name.
    tasks_->runLatest(
        this, lookups_,
        [shares = services_.shares, name = share.name] {
            // Works on a copy of the name, because the share passed in belongs to the dialog's
            // list and may be replaced while the lookup runs.
            return shares->resolveHost(name, NetworkShareService::kResolveTimeout);
        },
        [this](std::optional<std::string> host) { applyResolvedHost(host); });
}

// Closes the sheet whatever the outcome. Without a host, the address found earlier stays stored
// and on display.
void FolderSyncSettingsPane::applyResolvedHost(const std::optional<std::string>& host) {
    discoverDialog_->accept();
    if (!host || !writer_) return;
    auto batch = AppSettings::Batch().setFolderSyncBonjourCachedHost(*host);
    // A typed address takes precedence over a found one. If the field is blank or holds only
    // spaces, the found host goes into both the cached host and the reconnect address; if it
    // already holds an address, only the cached host changes.
    if (trimmed(reconnectField_->text()).empty()) {
        // Setting the text does not emit textEdited, so the field's own save does not run; that is
        // why the address is added to this batch. Both values then go out in a single write.
        reconnectField_->setText(text(*host));
        batch.setFolderSyncReconnectHost(*host);
    }
    values_.cachedHost = *host;
    showLastFound();
    writer_->save(this, "the shared computer's address", std::move(batch), {},
                  [this](const QString& error) { showError(error); });
}

// Used as the success callback for the switch and the interval. The other saves in this pane do
// not restart the coordinator.
void FolderSyncSettingsPane::restartCoordinator() {
    if (services_.folderSync) services_.folderSync->restart();
}

// Reads the switch itself, not values_.enabled, which is set on loading and does not follow later
// clicks.
void FolderSyncSettingsPane::showSections() { sections_->setVisible(enableSwitch_->isChecked()); }

// An empty path means something different in each row: no folder chosen for the source, the main
// images folder for the destination.
void FolderSyncSettingsPane::showFolders() {
    sourceRow_->showFolder(values_.sourcePath.empty() ? tr("Not set") : text(values_.sourcePath),
                           values_.hasSourceBookmark);
    const bool mainFolder = values_.destPath.empty();
    // The main images folder gets the green mark without a bookmark; another destination needs a
    // saved grant for it.
    destRow_->showFolder(mainFolder ? tr("Main Images Folder (default)") : text(values_.destPath),
                         mainFolder || values_.hasDestBookmark);
    useMainButton_->setVisible(!mainFolder);
}

// Follows values_.mode and not the picker, so callers must update that value first.
void FolderSyncSettingsPane::showMode() {
    for (const auto& row : kModeRows) {
        if (row.mode == values_.mode) modeHelp_->setText(tr(row.help));
    }
    mirrorWarning_->setVisible(values_.mode == FolderSyncMode::mirror);
}

// An empty host hides the line, so the text set below never appears with a blank address.
void FolderSyncSettingsPane::showLastFound() {
    lastFound_->setVisible(!values_.cachedHost.empty());
    lastFound_->setText(tr("Last found at %1").arg(text(values_.cachedHost)));
}

// One line serves all the saves here apart from the password, so a newer error replaces an older
// one; empty text hides it.
void FolderSyncSettingsPane::showError(const QString& error) {
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
}

}  // namespace mevo
