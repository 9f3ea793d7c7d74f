/*
 * Builds the settings window and carries the edits made in its panes to storage. Pages are made on
 * first selection and share one model. A save passes the features password, then the refusal
 * check, then a background task for the token and launch at login, and last one batch write
 * through the settings writer; finishSave closes a started save whether it was stored or not.
 * saving_ keeps a second save out meanwhile. A push to the kiosks takes the same password step,
 * but stores only the fleet batch before it sends.
 */
#include "ui/settings/ConfigurationView.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "services/images/ImageService.h"
#include "state/AppSettings.h"
#include "state/ConfigurationSave.h"
#include "state/FeatureSwitchChanges.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/FleetPush.h"
#include "ui/common/PasswordGate.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/common/UiNotifications.h"
#include "ui/settings/ConfigurationModel.h"

namespace mevo {

namespace {

// Rows that open a pane keep its number under this role. Headers and gaps leave it unset, and the
// selection code tells them apart by that.
constexpr int kPaneRole = Qt::UserRole + 1;
constexpr int kBarSpacing = 12;
constexpr int kListWidth = 210;
constexpr int kGroupGap = 8;
constexpr int kRowIconSide = 64;  // drawn larger than shown, so it stays sharp on any screen

// A small label for the bottom bar that starts hidden and is shown once it has something to say.
// Plain text keeps characters such as < in a message from being read as markup.
QLabel* caption(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    label->hide();
    return label;
}

// "the point-of-sale token, the settings"
QString listed(const std::vector<std::string>& items) {
    QStringList texts;
    for (const auto& item : items) texts << QString::fromStdString(item);
    return texts.join(", ");
}

}  // namespace

// The model is a child of this view and is deleted with it. The panes get pointers to the model
// and to context_, a member of this view. Child pages are deleted by the base class after the
// members are gone, so a pane's destructor must not read the context.
ConfigurationView::ConfigurationView(const PaneContext& context, ConfigurationInitialState fields, QWidget* parent)
    : QWidget(parent), context_(context), model_(new ConfigurationModel(std::move(fields), this)) {
    setObjectName("ConfigurationView");
    // Must be filled before the selectPane call at the end of this constructor makes the first
    // page. That first page is made while serviceDiscovery is still empty.
    paneContext_ = SettingsPaneContext{
        .model = model_,
        .context = &context_,
        .reinitializeServices = [this](std::function<void(ServiceSet)> done) { reinitializeServices(std::move(done)); },
        .serviceDiscovery = {}};

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("settingsSplitter");
    splitter->setChildrenCollapsible(false);

    auto* listColumn = new QWidget(splitter);
    auto* listLayout = new QVBoxLayout(listColumn);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(translatedTitle("Settings"), listColumn);
    heading->setObjectName("settingsListTitle");
    markAsHeading(*heading);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setContentsMargins(8, 8, 8, 4);
    listLayout->addWidget(heading);
    list_ = new QListWidget(listColumn);
    list_->setObjectName("settingsPaneList");
    list_->setAccessibleName(translatedTitle("Settings"));
    list_->setFrameShape(QFrame::NoFrame);
    listLayout->addWidget(list_);
    listColumn->setMinimumWidth(kListWidth);
    buildList();

    auto* detail = new QWidget(splitter);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    stack_ = new QStackedWidget(detail);
    stack_->setObjectName("settingsPaneStack");
    detailLayout->addWidget(stack_, 1);
    detailLayout->addWidget(horizontalDivider(detail));
    detailLayout->addWidget(buildBottomBar());

    splitter->addWidget(listColumn);
    splitter->addWidget(detail);
    // Only the detail side has a stretch factor, so extra window width goes to the pane and the
    // list keeps its size.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kListWidth, 600});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // Return saves from anywhere in the window; a dialog of the window keeps its own keys.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Return and the keypad's Enter are two different keys to Qt, so each needs its own
        // shortcut.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (QApplication::activeModalWidget()) return;
            requestSave();
        });
    }
    // Follows the selection, as the main sidebar does: a screen reader selects a row without
    // moving the current item.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto chosen = list_->selectedItems();
        // An empty selection arrives here too, as when the list drops one row before it takes
        // another; the shown pane then stays.
        if (chosen.isEmpty() || !chosen.front()->data(kPaneRole).isValid()) return;
        selectPane(static_cast<SettingsPane>(chosen.front()->data(kPaneRole).toInt()));
    });
    // Comes after the connections and the bottom bar, since it moves the list's selection and
    // shows or hides the push controls.
    selectPane(SettingsPane::appServer);
}

ConfigurationView::~ConfigurationView() = default;

// Fills the list from settingsPanes(), whose order is the order shown; panes of one group must
// stand next to each other, or their header would appear twice. With the groups "", "X", "X", ""
// the first pane gets nothing above it, the second a gap and the header X, the third nothing, and
// the fourth a gap alone.
void ConfigurationView::buildList() {
    std::string_view group;
    bool first = true;
    const QColor selectedText = list_->palette().color(QPalette::HighlightedText);
    for (const auto& info : settingsPanes()) {
        // A header names a group; a later group without one is set apart by a gap.
        if (!first && info.group != group) {
            auto* divider = new QListWidgetItem(list_);
            // No flags means that the row can be neither selected nor reached with the arrow keys,
            // so a gap never counts as a pane.
            divider->setFlags(Qt::NoItemFlags);
            divider->setSizeHint(QSize(0, kGroupGap));
        }
        if ((first || info.group != group) && !info.group.empty()) {
            auto* header = new QListWidgetItem(translatedTitle(info.group), list_);
            header->setFlags(Qt::NoItemFlags);
            QFont font = list_->font();
            font.setBold(true);
            header->setFont(font);
            header->setForeground(toneColor(TextTone::secondary, list_->palette()));
        }
        // Remembered for the next pane's comparison; first is cleared with it, and exists so that
        // no gap is put at the very top.
        group = info.group;
        first = false;
        auto* row =
            new QListWidgetItem(symbolIconForRows(info.symbol, selectedText, kRowIconSide), translatedTitle(info.title), list_);
        row->setData(kPaneRole, static_cast<int>(info.pane));
    }
}

// Makes the push controls on the left and the save controls on the right, with the stretch between
// them. The result and error labels stay hidden until a push or a save fills them.
QWidget* ConfigurationView::buildBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("settingsBottomBar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kBarSpacing, kBarSpacing, kBarSpacing, kBarSpacing);
    row->setSpacing(kBarSpacing);
    pushButton_ = new QPushButton(translatedTitle("Push to all kiosks"), bar);
    pushButton_->setObjectName("pushButton");
    row->addWidget(pushButton_);
    pushResult_ = caption("pushResult", bar);
    setTone(*pushResult_, TextTone::secondary);
    row->addWidget(pushResult_);
    row->addStretch(1);
    saveError_ = caption("saveError", bar);
    setTone(*saveError_, TextTone::red);
    row->addWidget(saveError_);
    saved_ = new SavedLabel(bar);
    saved_->hide();
    row->addWidget(saved_);
    saveButton_ = new QPushButton(translatedTitle("Save"), bar);
    saveButton_->setObjectName("saveButton");
    saveButton_->setDefault(true);
    row->addWidget(saveButton_);

    savedTimer_ = new QTimer(this);
    // One start gives one timeout, which hides "Saved" again. save() stops the timer, so that an
    // earlier save's timeout cannot cut a later message short.
    savedTimer_->setSingleShot(true);
    savedTimer_->setInterval(kSavedShownMs);
    connect(savedTimer_, &QTimer::timeout, saved_, &QWidget::hide);
    connect(saveButton_, &QPushButton::clicked, this, &ConfigurationView::requestSave);
    connect(pushButton_, &QPushButton::clicked, this, &ConfigurationView::pushToAllKiosks);
    return bar;
}

// Shows a pane, making its page the first time. The list, the stack and selected_ are brought into
// line here, whether the call comes from a click or from code.
void ConfigurationView::selectPane(SettingsPane pane) {
    // The page check lets the constructor's call through: selected_ already names the first pane
    // then, but no page exists. Later this line ends the repeat call that setCurrentItem below
    // sets off through the selection signal.
    if (pane == selected_ && page(pane)) return;
    // Looked up before selected_ changes, or the pane being left could not be told that it is
    // hidden.
    QWidget* previous = page(selected_);
    selected_ = pane;
    QWidget* next = page(pane);
    if (!next) {
        // The factory's unique_ptr gives up the page, and addWidget below makes the stack its
        // owner. pages_ keeps plain pointers for lookup and deletes nothing.
        next = settingsPaneFactory(pane)(paneContext_).release();
        // A pane that scrolls is a Tab stop: a screen reader names it by its row.
        if (next->accessibleName().isEmpty()) next->setAccessibleName(translatedTitle(settingsPaneInfo(pane).title));
        stack_->addWidget(next);
        pages_[pane] = next;
    }
    // The old pane hears that it is hidden before the new one hears that it is shown. On the first
    // call previous is null, the cast gives null and nothing is sent. Panes that do not implement
    // SettingsPaneEvents are passed over.
    if (auto* events = dynamic_cast<SettingsPaneEvents*>(previous); events && previous != next) events->paneHidden();
    stack_->setCurrentWidget(next);
    if (auto* events = dynamic_cast<SettingsPaneEvents*>(next)) events->paneShown();
    for (int index = 0; index < list_->count(); ++index) {
        auto* item = list_->item(index);
        if (item->data(kPaneRole).isValid() && item->data(kPaneRole).toInt() == static_cast<int>(pane)) {
            // Skipped when the row is already current and selected, as after a mouse click. Both
            // are checked because a row can be selected without being current.
            if (list_->currentItem() != item || !item->isSelected()) list_->setCurrentItem(item);
            break;
        }
    }
    showPaneControls();
}

QWidget* ConfigurationView::page(SettingsPane pane) const {
    const auto found = pages_.find(pane);
    return found == pages_.end() ? nullptr : found->second;
}

// Run after a change of pane and after a push, so that the push button and its result appear only
// on panes that offer a push, and an empty result takes no room.
void ConfigurationView::showPaneControls() {
    const bool offersPush = offersPushToKiosks(selected_);
    pushButton_->setVisible(offersPush);
    pushResult_->setVisible(offersPush && !pushResult_->text().isEmpty());
}

void ConfigurationView::setSavedShownFor(int milliseconds) { savedTimer_->setInterval(milliseconds); }

void ConfigurationView::requestSave() {
    if (saving_) return;
    afterFeaturesUnlocked([this] {
        // Checked again because the password may be given long after the request was made.
        if (!saving_) save();
    });
}

// The lock shared by Save and the push. It compares the model's fields with the stored settings,
// so a switch that was changed and then set back asks for nothing.
void ConfigurationView::afterFeaturesUnlocked(std::function<void()> then) {
    // One sheet at a time: a second request made while it is open is dropped, not queued. A push
    // asked for while Save's sheet is up therefore has to be asked for again. The QPointer empties
    // itself when the sheet is deleted.
    if (featuresSheet_) return;
    const auto settings = context_.services.settings;
    if (settings && context_.passwordLocks && featureSwitchesChanged(model_->fields(), *settings)) {
        featuresSheet_ = askPassword(
            this, *context_.passwordLocks, "features",
            {tr("Features password"), tr("Enter the features password to change the feature switches.")},
            [settings] { return settings->featuresPasswordHash(); }, then, {});
        // A sheet was opened and now holds the action, so it must not run here as well. A null
        // result means that nothing was asked, and the action runs at once.
        if (featuresSheet_) return;
    }
    then();
}

// The first half of a save: it checks the fields, takes copies of them and starts the background
// step. The settings themselves are written afterwards, by writeSettings.
void ConfigurationView::save() {
    auto settings = context_.services.settings;
    if (!settings || !context_.tasks || !context_.settingsWriter) return;
    // An earlier "Saved" goes before the refusal check, or it would stand beside the "Not saved"
    // line.
    savedTimer_->stop();
    saved_->hide();
    // A refused typed value stores nothing, and neither does the rest of this Save: "Saved"
    // would claim the refused value too.
    if (const auto refused = configuration_save::refusals(model_->fields()); !refused.empty()) {
        QStringList lines;
        for (const auto& line : refused) lines << QString::fromStdString(line);
        saveError_->setText(tr("Not saved: %1").arg(lines.join(QStringLiteral("; "))));
        saveError_->show();
        return;
    }
    // From here on the save must end in finishSave, which alone clears this flag and enables the
    // button again.
    saving_ = true;
    saveButton_->setEnabled(false);
    saveError_->hide();
    savedTimer_->stop();
    saved_->hide();
    const auto& fields = model_->fields();
    // Taken now: a change typed while the token step runs belongs to the next Save.
    auto batch = std::make_shared<AppSettings::Batch>(configuration_save::saveBatch(fields));
    // The first lambda takes copies of the two values and its own hold on the settings, so it
    // needs neither this view nor the model, which belongs to the UI thread. The second moves the
    // batch out of its shared pointer, so it can run only once.
    context_.tasks->run(
        this,
        [settings, token = fields.tillwaveToken, launchAtLogin = fields.launchAtLogin] {
            // Failures are collected rather than ending the step: a refused token stops neither
            // launch at login nor the settings write that follows.
            std::vector<std::string> failures;
            if (!configuration_save::saveTillwaveToken(settings->secrets(), token)) {
                logError("SETTINGS tillwaveToken could not be saved", "the secret store refused it");
                failures.emplace_back("the point-of-sale token");
            }
            if (const auto error = configuration_save::saveLaunchAtLogin(settings->paths(), launchAtLogin)) {
                logError("SETTINGS launch at login could not be changed", *error);
                failures.emplace_back("launch at login");
            }
            return failures;
        },
        [this, batch](std::vector<std::string> failures) { writeSettings(std::move(*batch), std::move(failures)); },
        [this](const QString& error) {
            logError("SETTINGS could not be saved", error.toStdString());
            // The step itself broke off, so writeSettings does not run and the batch stays
            // unwritten.
            finishSave(false, {"the settings"});
        });
}

// The second half of a save. The failures of the background step travel along, so that they are
// reported together with the outcome of the write.
void ConfigurationView::writeSettings(AppSettings::Batch batch, std::vector<std::string> failures) {
    context_.settingsWriter->saveReporting(
        this, "the settings",
        [batch = std::move(batch)](AppSettings& settings) {
            if (const auto error = settings.write(batch)) {
                logError("SETTINGS could not be written", *error);
                return false;
            }
            return true;
        },
        [this, failures] { finishSave(true, failures); },
        [this, failures](const QString&) mutable {
            // The lambda is mutable because it adds to its own copy of the list. If the token
            // failed too, the message names both, the token first.
            failures.emplace_back("the settings");
            finishSave(false, failures);
        });
}

// stored and failures are separate answers. With stored true and failures holding "launch at
// login", the new settings are announced, yet the bar shows "Not saved: launch at login" instead
// of "Saved", because one of the things asked for did not happen.
void ConfigurationView::finishSave(bool stored, const std::vector<std::string>& failures) {
    saving_ = false;
    saveButton_->setEnabled(true);
    if (stored) announceStoredSettings();
    if (!failures.empty()) {
        showSaveFailure(failures);
        return;
    }
    saved_->show();
    savedTimer_->start();
}

void ConfigurationView::showSaveFailure(const std::vector<std::string>& failures) {
    saved_->hide();
    saveError_->setText(QString("Not saved: %1 \u2014 see the log").arg(listed(failures)));
    saveError_->show();
}

// Runs after a stored save even if the settings step before it had failures, since the rest of the
// program must follow what is now in the settings.
void ConfigurationView::announceStoredSettings() {
    if (context_.notifications) Q_EMIT context_.notifications->kioskFeatureFlagsChanged();
    const auto& services = context_.services;
    if (!services.images || !services.mainLoop) return;
    // Not awaited; the image service of this moment, a folder change may have replaced it.
    const auto thumbnail = services.settings->thumbnailMaxWidth();
    // Both widths are read before posting, so the posted call carries plain numbers and does not
    // need this view.
    const auto preview = services.settings->previewMaxWidth();
    services.mainLoop->post([images = services.images, thumbnail, preview] { images->updateSizeLimits(thumbnail, preview); });
}

void ConfigurationView::pushToAllKiosks() {
    // The fleet settings carry a feature switch (the shopping cart): the same lock as Save.
    afterFeaturesUnlocked([this] { pushFleetSettings(configuration_save::fleetBatch(model_->fields())); });
}

// Sends only from the success callback, so a failed write reaches no kiosk. Edits outside the
// fleet batch stay unsaved in the model.
void ConfigurationView::pushFleetSettings(AppSettings::Batch batch) {
    if (!context_.settingsWriter) return;
    context_.settingsWriter->save(
        this, "the fleet settings", std::move(batch),
        [this] {
            const auto result = pushFleetToOnlineKiosks(context_.model, context_.tasks, context_.services);
            pushResult_->setText(result.text);
            // Another pane may have been chosen during the write; this shows the result only if
            // the current one offers a push.
            showPaneControls();
            if (!result.kioskIds.empty()) logInfo("FLEET settings pushed to " + joinedKioskIds(result.kioskIds));
        },
        [this](const QString&) { showSaveFailure({"the fleet settings"}); });
}

// Handed to the panes through paneContext_. Without an action to call, the current services are
// passed on unchanged, so the caller's callback runs either way.
void ConfigurationView::reinitializeServices(std::function<void(ServiceSet)> done) {
    if (!context_.actions.reinitializeServices) {
        if (done) done(context_.services);
        return;
    }
    QPointer<ConfigurationView> guard(this);
    context_.actions.reinitializeServices([guard, done = std::move(done)](ServiceSet services) {
        // The view's context is updated before done runs, so a pane that reads it from the
        // callback finds the new services. done also runs when this view is gone, so callers must
        // guard their own widgets.
        if (guard) guard->context_.services = services;
        if (done) done(std::move(services));
    });
}

}  // namespace mevo
