/*
 * Shows the kiosks in a list and, for the one selected, an editor for its overrides. An edit
 * changes overrides_ first and is drawn from there, then goes to the settings writer; when the
 * last pending write reports back, overrides_ is read again from the store. Pushes run from a
 * write's success callback, so they resolve settings that are already stored. The three refresh
 * methods redraw the list, header and rows from the current state, and selecting another kiosk
 * rebuilds the whole detail.
 */
#include "ui/devices/DevicesPane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/Log.h"
#include "state/DeviceList.h"
#include "state/KioskPresence.h"
#include "state/OverrideRows.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/KioskCommands.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/devices/DeviceHeader.h"
#include "ui/devices/DeviceListModel.h"
#include "ui/devices/OverrideRowWidget.h"
#include "ui/pane/PaneContext.h"

namespace mevo {
namespace {

// The list column can be dragged between 180 and 280 wide, and the detail keeps at least 440.
constexpr int kListMinWidth = 180;
constexpr int kListMaxWidth = 280;
constexpr int kListPreferredWidth = 220;
constexpr int kDetailMinWidth = 440;
constexpr const char* kOverridesWhat = "the kiosk overrides";

struct BoxTitle {
    OverrideBox box;
    const char* title;
};
// The boxes appear in the detail in this order; a row whose box is not listed here would not be
// shown.
constexpr BoxTitle kBoxes[] = {{OverrideBox::timeouts, "Timeouts"},
                               {OverrideBox::screensAndFlow, "Screens & Flow"},
                               {OverrideBox::photoEditor, "Photo Editor"},
                               {OverrideBox::contactInfo, "Contact Info"}};

QCheckBox* captionToggle(const QString& text, const char* name, QWidget* parent) {
    auto* toggle = new QCheckBox(text, parent);
    toggle->setObjectName(name);
    toggle->setFont(scaledFont(toggle->font(), 0.85));
    return toggle;
}

// Builds the notice shown while the lock is on. The fill is the orange of the text tone at a tenth
// of its opacity, set as the Window colour, which is painted because autoFillBackground is on. The
// symbol keeps the full orange.
QWidget* lockedBanner(QWidget* parent) {
    auto* banner = new QFrame(parent);
    banner->setObjectName("lockedBanner");
    banner->setAutoFillBackground(true);
    QPalette tinted = banner->palette();
    QColor orange = toneColor(TextTone::orange, tinted);
    QColor fill = orange;
    fill.setAlphaF(0.1);
    tinted.setColor(QPalette::Window, fill);
    banner->setPalette(tinted);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 8, 12, 8);
    auto* symbol = new QLabel(banner);
    symbol->setPixmap(tintedSymbol("lock.fill", orange, 18));
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    auto* title = new QLabel("Settings locked to Mevo", banner);
    title->setObjectName("lockedBannerTitle");
    title->setFont(scaledFont(title->font(), 1.0, QFont::DemiBold));
    lines->addWidget(title);
    auto* text = secondaryText(
        "lockedBannerText",
        "Kiosks are ignoring local overrides. Turn off \"Lock \u2014 kiosks follow Mevo only\" above to allow "
        "per-kiosk variances again.",
        banner);
    text->setFont(scaledFont(text->font(), 0.85));
    lines->addWidget(text);
    row->addLayout(lines, 1);
    return banner;
}

}  // namespace

// The settings, model, writer and tasks may each be null; the methods that use them test first and
// then do less or nothing.
DevicesPane::DevicesPane(const PaneContext& context, QWidget* parent)
    : QWidget(parent),
      settings_(context.services.settings),
      model_(context.model),
      writer_(context.settingsWriter),
      tasks_(context.tasks),
      services_(context.services) {
    setObjectName("DevicesPane");
    // Loaded before the list is built, because refreshList at the end already passes the overrides
    // to the rows.
    if (settings_) overrides_ = settings_->perKioskSettings();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    // This also creates listModel_, listStack_, error_ and lock_, which the refreshes, showError
    // and buildDetail use without a null test.
    splitter->addWidget(buildListColumn());

    detailStack_ = new QStackedWidget(splitter);
    detailStack_->setMinimumWidth(kDetailMinWidth);
    // The first page added is the one a stacked widget shows, so this prompt stays until
    // buildDetail switches to the scroll area.
    detailStack_->addWidget(new ContentUnavailable(
        "ipad", "Select a device",
        "Pick a kiosk from the list to configure per-device overrides for that device.", detailStack_));
    detailScroll_ = new QScrollArea(detailStack_);
    detailScroll_->setObjectName("deviceDetail");
    detailScroll_->setAccessibleName(tr("Device overrides"));
    detailScroll_->setWidgetResizable(true);
    detailScroll_->setFrameShape(QFrame::NoFrame);
    detailStack_->addWidget(detailScroll_);
    splitter->addWidget(detailStack_);
    // Extra width goes to the detail; the starting sizes are 220 and 880.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kListPreferredWidth, 2 * kDetailMinWidth});
    layout->addWidget(splitter);

    if (model_) {
        connect(model_, &AppStateModel::changed, this, [this](AppState::Property property) {
            // Sessions affect the list and the online state in the header. The override rows do
            // not depend on them, so they are left alone.
            if (property != AppState::Property::kioskSessions) return;
            refreshList();
            refreshHeader();
        });
    }
    refreshList();
}

QWidget* DevicesPane::buildListColumn() {
    auto* column = new QWidget(this);
    column->setObjectName("deviceListColumn");
    column->setMinimumWidth(kListMinWidth);
    column->setMaximumWidth(kListMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 8, 0, 0);

    auto* band = new QVBoxLayout;
    band->setContentsMargins(10, 0, 10, 0);
    autoSync_ = captionToggle("Auto-sync on save", "autoSyncToggle", column);
    // Without settings both boxes start unchecked.
    autoSync_->setChecked(settings_ && settings_->autoSyncOnSave());
    band->addWidget(autoSync_);
    lock_ = captionToggle("Lock \u2014 kiosks follow Mevo only", "lockToggle", column);
    lock_->setToolTip("When on, kiosks ignore any locally-saved settings and apply Mevo's resolved settings as-is.");
    lock_->setChecked(settings_ && settings_->kioskSettingsLocked());
    band->addWidget(lock_);
    error_ = new QLabel(column);
    error_->setObjectName("saveError");
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    setTone(*error_, TextTone::red);
    error_->hide();
    band->addWidget(error_);
    layout->addLayout(band);
    layout->addWidget(horizontalDivider(column));

    // Page 0 is the empty text and page 1 the list; refreshList switches by these numbers, so the
    // order of the two addWidget calls matters.
    listStack_ = new QStackedWidget(column);
    auto* empty = secondaryText("emptyListText",
                                "No kiosks seen yet.\nKiosks appear here once they connect to the server.", listStack_);
    empty->setAlignment(Qt::AlignCenter);
    empty->setFont(scaledFont(empty->font(), 0.85));
    listStack_->addWidget(empty);
    list_ = new QListView(listStack_);
    list_->setObjectName("deviceList");
    list_->setAccessibleName(tr("Kiosks"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setTextElideMode(Qt::ElideMiddle);
    listModel_ = new DeviceListModel(list_);
    list_->setModel(listModel_);
    list_->setItemDelegate(new DeviceRowDelegate(list_));
    listStack_->addWidget(list_);
    layout->addWidget(listStack_, 1);

    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        // An invalid index means that the view has no current row, which does not end the
        // selection: the detail stays on the last kiosk picked.
        if (index.isValid()) select(index.data().toString().toStdString());
    });
    // Acting on the user's changes only; the start state was set above, before these.
    connect(autoSync_, &QCheckBox::toggled, this, [this](bool on) {
        if (!writer_) return;
        writer_->save(this, "auto-sync on save", AppSettings::Batch().setAutoSyncOnSave(on), {},
                      [this, on](const QString& error) {
                          // The box already shows the new state when the write fails, so it is set
                          // back. With signals live, setChecked would fire toggled and start
                          // another save.
                          const QSignalBlocker blocker(autoSync_);
                          autoSync_->setChecked(!on);
                          showError(error);
                      });
    });
    connect(lock_, &QCheckBox::toggled, this, &DevicesPane::setLocked);
    return column;
}

// True for a key stored with an empty value too, since an emptied text is still an override.
bool DevicesPane::hasOverride(const std::string& kioskId, const std::string& key) const {
    const auto entry = overrides_.find(kioskId);
    return entry != overrides_.end() && entry->second.count(key) == 1;
}

// Returns an empty string both for a missing override and for one stored empty; hasOverride tells
// them apart.
std::string DevicesPane::overrideValue(const std::string& kioskId, const std::string& key) const {
    const auto entry = overrides_.find(kioskId);
    if (entry == overrides_.end()) return {};
    const auto value = entry->second.find(key);
    return value == entry->second.end() ? std::string() : value->second;
}

void DevicesPane::setOverride(const std::string& kioskId, const std::string& key, const std::string& value) {
    changeEntry(kioskId, [key, value](KioskSettings& entry) { entry[key] = value; }, {});
}

void DevicesPane::removeOverride(const std::string& kioskId, const std::string& key) {
    changeEntry(kioskId, [key](KioskSettings& entry) { entry.erase(key); }, {});
}

// The push waits for the write to succeed, so the kiosk gets settings resolved without the cleared
// overrides. A failed write sends nothing.
void DevicesPane::clearOverrides(const std::string& kioskId) {
    changeEntry(kioskId, [](KioskSettings& entry) { entry.clear(); }, [this, kioskId] { send(kioskId); });
}

// Applies one change twice: now to the pane's copy, and later to the store's entry for the same
// kiosk. The change must therefore give the right result on either entry and capture by value what
// it needs, because it runs after the caller has returned.
void DevicesPane::changeEntry(const std::string& kioskId, std::function<void(KioskSettings&)> change,
                              std::function<void()> thenPush) {
    if (!writer_ || !settings_) return;
    // The copy shows the edit at once; the store applies the same change to what it holds.
    auto entry = overrides_[kioskId];
    change(entry);
    // A kiosk without overrides has no entry. Removing the last key, or removing from a kiosk that
    // never had one, erases the entry that operator[] made above.
    if (entry.empty()) {
        overrides_.erase(kioskId);
    } else {
        overrides_[kioskId] = std::move(entry);
    }
    refreshList();
    refreshHeader();
    refreshRows();
    // Counted before the save is handed over; each of the two callbacks takes it down once through
    // writeDone. A path that skipped writeDone would stop the copy from being read back again.
    ++pendingWrites_;
    writer_->save(
        this, kOverridesWhat,
        [kioskId, change = std::move(change)](AppSettings& settings) {
            return settings.updatePerKioskSettings(kioskId, change);
        },
        [this, thenPush = std::move(thenPush)] {
            // Runs before the push, so the pane has dealt with the finished write by the time send
            // resolves the settings.
            writeDone(std::nullopt);
            if (thenPush) thenPush();
        },
        [this](const QString& error) { writeDone(error); });
}

// Called once for each write from changeEntry, with the error if it failed. After two quick edits
// the count is 2: the first result lowers it to 1 and returns, the second reaches 0 and reloads.
void DevicesPane::writeDone(const std::optional<QString>& error) {
    --pendingWrites_;
    if (error) showError(*error);
    // Read back only once the writes in flight are in: an earlier write's result would
    // otherwise undo an edit that is still on its way (a text being typed).
    if (pendingWrites_ > 0) return;
    // The store is the authority here: a failed edit disappears from the copy, and entries that
    // others have stored meanwhile come in.
    overrides_ = settings_->perKioskSettings();
    refreshList();
    refreshHeader();
    refreshRows();
}

// Saves a change that does nothing, just for its place in the queue. It is not counted in
// pendingWrites_, since there is no edit to read back.
void DevicesPane::pushToKiosk(const std::string& kioskId) {
    if (!writer_) return;
    // Queued behind the writes already made, so what is resolved includes them.
    writer_->save(
        this, kOverridesWhat, [](AppSettings&) { return std::optional<std::string>(); },
        [this, kioskId] { send(kioskId); });
}

// Stores the lock and then pushes to the kiosks online at that moment, so they learn of it without
// waiting for another push.
void DevicesPane::setLocked(bool locked) {
    // There is no banner until a kiosk has been selected; buildDetail then sets it from the check
    // box.
    if (banner_) banner_->setVisible(locked);
    if (!writer_) return;
    writer_->save(
        this, "the kiosk lock", AppSettings::Batch().setKioskSettingsLocked(locked),
        [this] {
            if (!model_) return;
            for (const auto& id : onlineKioskIds(model_->state().kioskSessions, model_->now())) send(id);
        },
        [this, locked](const QString& error) {
            {
                // Blocked so that putting the box back does not call setLocked again with the
                // opposite value.
                const QSignalBlocker blocker(lock_);
                lock_->setChecked(!locked);
            }
            if (banner_) banner_->setVisible(!locked);
            showError(error);
        });
}

// Resolves the settings at the time of the call, so it has to run after the writes it should
// include. The callers here do so from a success callback.
void DevicesPane::send(const std::string& kioskId) {
    if (!tasks_ || !settings_) return;
    KioskCommand command{.type = "applySettings", .code = std::nullopt, .settings = settings_->effectiveKioskSettings(kioskId)};
    logInfo("Per-kiosk settings pushed to " + kioskId);
    sendKioskCommand(*tasks_, services_, std::move(command), kioskId);
}

void DevicesPane::showError(const QString& error) {
    error_->setText(error);
    error_->show();
}

// Reached from the list when the user picks a row, and callable directly. Choosing the kiosk
// already shown returns early, which keeps its editors and any text cursor in them.
void DevicesPane::select(const std::string& kioskId) {
    if (selected_ == kioskId) return;
    selected_ = kioskId;
    const int row = listModel_->rowOf(kioskId);
    // A direct call has to move the highlight itself; a click has already done so. The blocker
    // keeps currentChanged from calling back into this method. A kiosk missing from the list still
    // gets its detail.
    if (row >= 0 && list_->currentIndex().row() != row) {
        const QSignalBlocker blocker(list_->selectionModel());
        list_->setCurrentIndex(listModel_->index(row));
    }
    buildDetail(kioskId);
}

void DevicesPane::buildDetail(const std::string& kioskId) {
    // These pointers belong to the old content, which setWidget deletes below, so they are dropped
    // first. header_ and banner_ are likewise replaced before that happens.
    rows_.clear();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    header_ = new DeviceHeader(kioskId, content);
    // The id is captured by value, so each button acts on the kiosk this detail was built for.
    connect(header_, &DeviceHeader::clearRequested, this, [this, kioskId] { clearOverrides(kioskId); });
    connect(header_, &DeviceHeader::pushRequested, this, [this, kioskId] { pushToKiosk(kioskId); });
    column->addWidget(header_);
    banner_ = lockedBanner(content);
    banner_->setVisible(lock_->isChecked());
    column->addWidget(banner_);

    const OverrideRowWidget::Actions actions{
        .store = [this, kioskId](const std::string& key, const std::string& value) { setOverride(kioskId, key, value); },
        .remove = [this, kioskId](const std::string& key) { removeOverride(kioskId, key); }};
    for (const auto& [box, title] : kBoxes) {
        auto* frame = new QFrame(content);
        frame->setObjectName(QString("overrideBox_%1").arg(static_cast<int>(box)));
        frame->setFrameShape(QFrame::StyledPanel);
        auto* rows = new QVBoxLayout(frame);
        rows->setSpacing(10);
        auto* heading = new QLabel(title, frame);
        heading->setFont(scaledFont(heading->font(), 1.1, QFont::Bold));
        markAsHeading(*heading);
        rows->addWidget(heading);
        // Goes through all the rows for each box and keeps those that belong to it, so rows_ ends
        // up in the order shown.
        for (const auto& row : overrideRows()) {
            if (row.box != box) continue;
            auto* widget = new OverrideRowWidget(row, actions, frame);
            rows->addWidget(widget);
            rows_.push_back(widget);
        }
        column->addWidget(frame);
    }
    column->addStretch(1);
    detailScroll_->setWidget(content);  // the previous kiosk's detail goes with it
    detailStack_->setCurrentWidget(detailScroll_);
    // The new header and rows are still blank here; these two calls fill them in.
    refreshHeader();
    refreshRows();
}

// Rebuilds the rows from the sessions, the seen kiosks and the pane's copy of the overrides, so an
// edit still being written already counts. Without a model there are no sessions and the time is a
// default one.
void DevicesPane::refreshList() {
    if (!settings_) return;
    const std::map<std::string, KioskSession> none;
    const auto seen = settings_->seenKiosks();
    const DeviceListInput input{.sessions = model_ ? model_->state().kioskSessions : none,
                                .seen = seen,
                                .overrides = overrides_,
                                .now = model_ ? model_->now() : Clock::TimePoint{}};
    listModel_->setRows(deviceRows(input));
    listStack_->setCurrentIndex(listModel_->rowCount() == 0 ? 0 : 1);
    // A reset drops the highlight; the kiosk picked stays picked (and shown) even when it
    // has left the list.
    if (selected_) {
        const int row = listModel_->rowOf(*selected_);
        // Restores the highlight without going through select.
        const QSignalBlocker blocker(list_->selectionModel());
        if (row >= 0) {
            list_->setCurrentIndex(listModel_->index(row));
        } else {
            list_->clearSelection();
        }
    }
}

// Does nothing until a kiosk is selected. The override flag comes from the pane's copy, but the
// mode comes from the store, so the mode can lag behind an edit until writeDone refreshes again.
void DevicesPane::refreshHeader() {
    if (!header_ || !selected_ || !settings_) return;
    const auto& id = *selected_;
    bool online = false;
    if (model_) {
        const auto& sessions = model_->state().kioskSessions;
        const auto session = sessions.find(id);
        // A kiosk without a session is offline, as is one whose session isOnline rejects at the
        // current time.
        online = session != sessions.end() && isOnline(session->second, model_->now());
    }
    const auto now = model_ ? model_->now() : Clock::TimePoint{};
    const QString status = online ? QString("Online") : QString::fromStdString(lastSeenText(id, settings_->seenKiosks(), now));
    const auto resolved = settings_->effectiveKioskSettings(id);
    const auto mode = resolved.find("kioskMode");
    const QString modeName =
        mode == resolved.end() ? QString() : QString::fromStdString(kioskModeName(mode->second));
    const auto entry = overrides_.find(id);
    header_->showState(online, status, modeName, entry != overrides_.end() && !entry->second.empty());
}

// Gives each row the fleet settings and its own override, if any. An absent value makes the row
// show the fleet's text, while an empty string is a real override and shows the editor.
void DevicesPane::refreshRows() {
    if (rows_.empty() || !selected_ || !settings_) return;
    // Read once, so all the rows are drawn against the same fleet settings.
    const KioskSettings fleet = settings_->fleetSettings();
    const auto entry = overrides_.find(*selected_);
    for (auto* row : rows_) {
        std::optional<std::string> value;
        if (entry != overrides_.end()) {
            if (const auto found = entry->second.find(row->row().key); found != entry->second.end()) value = found->second;
        }
        row->present(fleet, value);
    }
}

}  // namespace mevo
