/*
 * Lets staff choose the start-up section and monitor, switch the start-up lock, and lock or unlock
 * the computer now. The constructor reads the stored values, builds the controls, fills them
 * through refresh() and only then listens to the lockdown controller. A pick changes section_ or
 * screen_ first and is then handed to the settings writer, whose failure callback restores the old
 * value in both the member and the control. The members, not the pickers, hold the current choice,
 * so the monitor list can be emptied and refilled on each show without losing it. Settings, writer
 * and controller may each be missing.
 */
#include "ui/maintenance/DisplayStartupSection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/SidebarSection.h"
#include "state/AppSettings.h"
#include "state/SettingsBatch.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/ToneColors.h"
#include "ui/lockdown/KioskLockdownController.h"
#include "ui/maintenance/AdvancedRow.h"

namespace mevo {

namespace {

namespace catalogue = settings_catalogue;

constexpr int kPickerWidth = 180;

// Takes the length from the view, which need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

QComboBox* picker(const char* name, const QString& label, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    nameComboBox(*combo, label);
    combo->setFixedWidth(kPickerWidth);
    return combo;
}

}  // namespace

DisplayStartupSection::DisplayStartupSection(std::shared_ptr<AppSettings> settings, SettingsWriter* writer,
                                             KioskLockdownController* lockdown, DisplayNames displayNames,
                                             QWidget* parent)
    : QWidget(parent),
      settings_(std::move(settings)),
      writer_(writer),
      lockdown_(lockdown),
      displayNames_(std::move(displayNames)) {
    setObjectName("displayStartupSection");
    if (settings_) {
        section_ = QString::fromStdString(settings_->defaultSection());
        screen_ = QString::fromStdString(settings_->preferredScreenName());
    }
    // An empty stored section is treated as the dashboard. This fills in only the member; nothing
    // is written until staff pick an entry.
    if (section_.isEmpty()) section_ = text(SidebarSection(SidebarSection::dashboard).rawValue());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    buildPickers();
    buildLockRows();
    error_ = refusalLine("displayStartupError", this);
    column->addWidget(error_);
    // Has to come after both build methods, since it fills the monitor picker and the texts of the
    // lock row that they create.
    refresh();
    if (lockdown_) connect(lockdown_, &KioskLockdownController::lockChanged, this, &DisplayStartupSection::showLockState);
}

void DisplayStartupSection::buildPickers() {
    // The cast relies on the constructor having installed a vertical box layout before calling
    // this; buildLockRows() relies on the same.
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* sectionRow = new AdvancedRow(tr("Default section"), tr("Which sidebar section opens on launch"), this);
    sectionRow->setObjectName("defaultSectionRow");
    sectionPicker_ = picker("defaultSectionPicker", tr("Default section"), sectionRow);
    for (const SidebarSection section : SidebarSection::allCases()) {
        // The title is only for display. The raw value travels as item data and is what gets
        // stored and looked up, so a change of language does not affect the setting.
        sectionPicker_->addItem(translatedTitle(section.title()), text(section.rawValue()));
    }
    selectValue(sectionPicker_, section_);
    sectionRow->controls()->addWidget(sectionPicker_);
    column->addWidget(sectionRow);

    auto* screenRow = new AdvancedRow(tr("Open on monitor"), tr("Which display Mevo's window moves to on each launch"), this);
    screenRow->setObjectName("screenRow");
    screenPicker_ = picker("screenPicker", tr("Open on monitor"), screenRow);
    screenRow->controls()->addWidget(screenPicker_);
    column->addWidget(screenRow);
    connected_ = new QLabel(this);
    connected_->setObjectName("connectedDisplays");
    connected_->setTextFormat(Qt::PlainText);
    connected_->setFont(scaledFont(font(), 0.75));
    setTone(*connected_, TextTone::secondary);
    column->addWidget(connected_);

    // Filling the pickers writes nothing: they listen only from here on.
    connect(sectionPicker_, &QComboBox::activated, this, &DisplayStartupSection::pickSection);
    // The activated signal comes only from a choice made by the user, so the refilling in
    // refresh() does not end up in pickScreen(). Listening to currentIndexChanged instead would
    // save a value each time the list is rebuilt.
    connect(screenPicker_, &QComboBox::activated, this, &DisplayStartupSection::pickScreen);
}

void DisplayStartupSection::buildLockRows() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    startupLock_ = new QCheckBox(tr("Lock full-screen on this monitor"), this);
    startupLock_->setObjectName("startupLockSwitch");
    // Set before the toggled signal is connected below, so showing the stored state does not write
    // it back.
    startupLock_->setChecked(settings_ && settings_->kioskLockdownEnabled());
    startupLock_->setFont(scaledFont(font(), 1.0, QFont::Medium));
    column->addWidget(startupLock_);
    // Says how to leave without giving the way out away: neither the PIN nor the letter.
    auto* caption = secondaryText(
        "startupLockCaption",
        tr("Shortly after start-up the window fills the chosen monitor and blocks the desktop's panels, the menu "
           "bar and switching to other programs. To leave, press Escape (or Ctrl+Q) and enter the support PIN, "
           "which changes with the day of the month. In an emergency, a Ctrl+Alt+Super key combination with one "
           "letter releases the lock."),
        this);
    caption->setFont(scaledFont(caption->font(), 0.85));
    caption->setContentsMargins(24, 0, 0, 0);
    column->addWidget(caption);
    connect(startupLock_, &QCheckBox::toggled, this, &DisplayStartupSection::switchStartupLock);

    // Created without texts because they depend on the lock state; showLockState() supplies them
    // along with the button's label.
    lockRow_ = new AdvancedRow({}, {}, this);
    lockRow_->setObjectName("lockNowRow");
    lockButton_ = new QPushButton(this);
    lockButton_->setObjectName("lockButton");
    lockButton_->setAutoDefault(false);
    lockRow_->controls()->addWidget(lockButton_);
    column->addWidget(lockRow_);
    connect(lockButton_, &QPushButton::clicked, this, [this] {
        // Asks the controller at the moment of the click instead of trusting the label, as the
        // lock may have changed since the row was last drawn.
        if (lockdown_ && lockdown_->isLocked()) {
            unlock();
        } else {
            lockNow();
        }
    });
}

// Displays may have been plugged in or removed while the section was hidden, so the list is read
// anew on each show.
void DisplayStartupSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Rebuilds the monitor picker from the displays present now and selects screen_ again. With
// displays A and B and a stored B the entries are Any, A, B and index 2 is selected. If B is
// unplugged, no entry matches and the picker shows no selection, but screen_ still holds B, so it
// is selected again once B is back.
void DisplayStartupSection::refresh() {
    QStringList names = displayNames_ ? displayNames_() : QStringList{};
    // A display without a name cannot be told from "Any" (the empty value).
    names.removeAll(QString());
    screenPicker_->clear();
    screenPicker_->addItem(tr("Any (system default)"), QString());
    for (const QString& name : names) textTaggedWithItself(screenPicker_, name);
    selectValue(screenPicker_, screen_);
    connected_->setText(tr("Connected: %1").arg(names.join(", ")));
    connected_->setVisible(!names.isEmpty());
    showLockState();
}

void DisplayStartupSection::selectValue(QComboBox* combo, const QString& value) {
    const QSignalBlocker quiet(combo);
    // findData() gives -1 for an unknown value, and setting that index clears the selection.
    combo->setCurrentIndex(combo->findData(value));
}

void DisplayStartupSection::pickSection(int index) {
    // Copied before the change so that the failure callback, which runs after this method has
    // returned, knows what to go back to.
    const QString previous = section_;
    section_ = sectionPicker_->itemData(index).toString();
    if (!writer_) return;
    // Clears the refusal left by an earlier attempt before a new one starts.
    showRefusal(error_, {});
    writer_->save(this, "the default section", AppSettings::Batch().set(catalogue::defaultSection, section_.toStdString()),
                  {}, [this, previous](const QString& error) {
                      section_ = previous;
                      selectValue(sectionPicker_, previous);
                      showRefusal(error_, error);
                  });
}

// Works like pickSection(). As screen_ changes before the write has ended, Lock Now already uses
// the new monitor.
void DisplayStartupSection::pickScreen(int index) {
    const QString previous = screen_;
    screen_ = screenPicker_->itemData(index).toString();
    if (!writer_) return;
    showRefusal(error_, {});
    // "Any" stores the empty text: the key stays, meaning the system's choice.
    writer_->save(this, "the monitor to open on",
                  AppSettings::Batch().set(catalogue::preferredScreenName, screen_.toStdString()), {},
                  [this, previous](const QString& error) {
                      screen_ = previous;
                      selectValue(screenPicker_, previous);
                      showRefusal(error_, error);
                  });
}

void DisplayStartupSection::switchStartupLock(bool on) {
    if (!writer_) return;
    showRefusal(error_, {});
    // Only the setting: start-up engages the lock; nothing locks now.
    writer_->save(this, "the start-up lock", AppSettings::Batch().set(catalogue::kioskLockdownEnabled, on), {},
                  [this, on](const QString& error) {
                      // Without the blocker, putting the switch back would emit toggled and start
                      // a second save with the opposite value.
                      const QSignalBlocker quiet(startupLock_);
                      startupLock_->setChecked(!on);
                      showRefusal(error_, error);
                  });
}

void DisplayStartupSection::lockNow() {
    // The controller logs why when it cannot lock; the row then stays as it was.
    if (lockdown_) lockdown_->engage(screen_);
    showLockState();
}

void DisplayStartupSection::unlock() {
    // The prompt lifts the lock itself on the right PIN; lockChanged brings the row back.
    if (lockdown_) lockdown_->promptExitPin();
    showLockState();
}

// Draws the row from the controller's present state, so it can be called at any time. A controller
// that is missing or already destroyed counts as not locked.
void DisplayStartupSection::showLockState() {
    const bool locked = lockdown_ && lockdown_->isLocked();
    if (locked) {
        lockRow_->setTexts(tr("Kiosk lock is active"), tr("Enter the support PIN to unlock."));
        lockButton_->setText(tr("Unlock\u2026"));
    } else {
        lockRow_->setTexts(tr("Lock this computer now"), tr("Engage the lockdown immediately without restarting."));
        lockButton_->setText(tr("Lock Now"));
    }
}

}  // namespace mevo
