/*
 * Joins the sidebar to the pane of the selected section and controls how staff move between
 * sections. Requests pass through select(), which ignores the section already shown, asks for the
 * settings password where one is set, and otherwise goes on to showSection(). That method changes
 * selected_, the sidebar's mark and the pane together. Mode and switch changes rebuild the sidebar
 * first and then use the same path. The slots for the footer and the warnings follow the
 * visibility of the widgets placed in them.
 */
#include "ui/shell/MainView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/common/PasswordGate.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/UiNotifications.h"
#include "ui/shell/PaneHost.h"
#include "ui/shell/SidebarList.h"

namespace mevo {

namespace {

constexpr const char* kSettingsLock = "settings";
const SidebarSection kSettingsSection(SidebarSection::settings);

SidebarSwitches readSwitches(const AppSettings& settings) {
    return {settings.featureThemedMode(), settings.featureBackgrounds(), settings.remotePrintEnabled()};
}

}  // namespace

MainView::MainView(const ViewContext& context, PaneTable panes, QWidget* parent)
    : QWidget(parent), context_(context), panes_(panes) {
    setObjectName("MainView");
    setMinimumSize(kMinimumSize);
    const auto& settings = *context_.services->settings;
    mode_ = settings.operatingMode();
    switches_ = readSwitches(settings);
    selected_ = SidebarLayout::initialSelection(settings.defaultSection(), mode_);
    // Nobody is there to answer the settings password yet: the window opens on the dashboard.
    if (selected_ == kSettingsSection && !settings.settingsPasswordHash().empty()) selected_ = SidebarSection::dashboard;

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("mainSplitter");
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(buildSidebarColumn());
    splitter_->addWidget(buildDetailColumn());
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // At the minimum window width of 800 this gives the sidebar 200 and the pane 600. The stretch
    // factors hand extra width to the pane, and the sidebar column's own limits hold it between
    // 180 and 240.
    splitter_->setSizes({kSidebarWidth, kMinimumSize.width() - kSidebarWidth});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    showSidebar();
    // Called directly because selected_ already holds the opening section: select() would see no
    // change and build no pane.
    host_->show(selected_);
    connect(sidebar_, &SidebarList::sectionChosen, this, [this](SidebarSection section) {
        // Arrowing onto the password-guarded row only marks it: Return or a click asks.
        if (section == kSettingsSection && !context_.services->settings->settingsPasswordHash().empty()) return;
        select(section);
    });
    connect(sidebar_, &SidebarList::sectionActivated, this, [this](SidebarSection section) { select(section); });
    connect(context_.notifications, &UiNotifications::kioskFeatureFlagsChanged, this, &MainView::reloadFeatureFlags);
}

QWidget* MainView::buildSidebarColumn() {
    auto* column = new QWidget(this);
    column->setObjectName("sidebarColumn");
    column->setMinimumWidth(kSidebarMinimumWidth);
    column->setMaximumWidth(kSidebarMaximumWidth);
    sidebar_ = new SidebarList(column);
    footerSlot_ = makeSlot("sidebarFooterSlot", column);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sidebar_, 1);
    layout->addWidget(footerSlot_);
    return column;
}

QWidget* MainView::buildDetailColumn() {
    auto* column = new QWidget(this);
    column->setObjectName("detailColumn");
    localNetworkSlot_ = makeSlot("localNetworkSlot", column);
    kioskDownSlot_ = makeSlot("kioskDownSlot", column);
    host_ = new PaneHost(context_, panes_, column);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(localNetworkSlot_);
    layout->addWidget(kioskDownSlot_);
    layout->addWidget(host_, 1);
    return column;
}

// A slot starts hidden and without margins, so it takes no room in its column until placeInSlot()
// fills it.
QWidget* MainView::makeSlot(const char* name, QWidget* parent) {
    auto* slot = new QWidget(parent);
    slot->setObjectName(name);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    slot->hide();
    return slot;
}

void MainView::placeInSlot(QWidget* slot, QWidget* content) {
    slot->layout()->addWidget(content);
    // The slot shows and hides with its content, so a hidden warning leaves no gap.
    // (A widget not yet shown counts as shown: the layout shows it unless it was hidden on purpose.)
    slot->setVisible(!(content->isHidden() && content->testAttribute(Qt::WA_WState_ExplicitShowHide)));
    // The content has the slot as its parent by now, which eventFilter() relies on to find the
    // slot to show or hide.
    content->installEventFilter(this);
}

bool MainView::eventFilter(QObject* watched, QEvent* event) {
    // The "ToParent" events are sent even while the parent is hidden. Plain show events would not
    // arrive from content inside a hidden slot, so the slot could never open again.
    const bool shown = event->type() == QEvent::ShowToParent;
    if (shown || event->type() == QEvent::HideToParent) {
        auto* slot = qobject_cast<QWidget*>(watched) ? static_cast<QWidget*>(watched)->parentWidget() : nullptr;
        if (slot == footerSlot_ || slot == localNetworkSlot_ || slot == kioskDownSlot_) slot->setVisible(shown);
    }
    // The event is only observed: it goes on to the content as usual.
    return QWidget::eventFilter(watched, event);
}

void MainView::placeSidebarFooter(QWidget* footer) { placeInSlot(footerSlot_, footer); }
void MainView::placeLocalNetworkWarning(QWidget* warning) { placeInSlot(localNetworkSlot_, warning); }
void MainView::placeKioskDownWarning(QWidget* warning) { placeInSlot(kioskDownSlot_, warning); }

QWidget* MainView::pane() const { return host_->pane(); }

void MainView::showSidebar() { sidebar_->showLayout(SidebarLayout(mode_, switches_), selected_); }

void MainView::select(std::optional<SidebarSection> section) {
    // Showing a section builds a new pane and discards the old one, so a repeated request must
    // stop here or staff would lose what they are editing.
    if (section == selected_) return;
    // True means the password sheet has taken over: selected_ and the pane stay as they are until
    // it is answered.
    if (section == kSettingsSection && askSettingsPassword()) return;
    showSection(section);
}

bool MainView::askSettingsPassword() {
    // One sheet at a time. The QPointer turns null once the sheet is deleted, so a later request
    // can ask again.
    if (passwordSheet_) return true;
    if (!context_.passwordLocks) return false;
    const auto settings = context_.services->settings;
    // The right password goes straight to showSection(), since select() would ask once more. A
    // cancel puts the mark back on selected_: coming from the dashboard, the list may already
    // highlight the settings row while the dashboard is still shown.
    passwordSheet_ = askPassword(
        this, *context_.passwordLocks, kSettingsLock,
        {tr("Settings password"), tr("Enter the settings password to open the settings.")},
        [settings] { return settings->settingsPasswordHash(); }, [this] { showSection(kSettingsSection); },
        [this] { sidebar_->markSelection(selected_); });
    return passwordSheet_ != nullptr;
}

void MainView::showSection(std::optional<SidebarSection> section) {
    if (section == selected_) return;
    // Set before the pane is built, so code that asks for the selected section during the build
    // gets the new one.
    selected_ = section;
    sidebar_->markSelection(selected_);
    host_->show(selected_);
}

void MainView::applyMode(OperatingMode mode) {
    mode_ = mode;
    // The rows of the new mode must exist before the selection moves, because markSelection() can
    // only mark a row that is in the list.
    showSidebar();
    select(SidebarLayout::selectionAfterModeChange(selected_, mode));
    Q_EMIT operatingModeChanged(mode);
}

void MainView::setOperatingMode(OperatingMode mode) {
    if (mode == mode_) return;
    // Kept before applyMode() overwrites mode_, so a failed write can return to it.
    const auto previous = mode_;
    // The view changes before the write is confirmed. If it fails, applyMode() runs again with the
    // previous mode, so listeners get operatingModeChanged a second time.
    applyMode(mode);
    context_.settingsWriter->save(
        this, tr("the operating mode"),
        SettingsWriter::Setter([mode](AppSettings& settings) { return settings.setOperatingMode(mode); }), {},
        [this, previous](const QString& error) {
            applyMode(previous);
            auto* alert = new QMessageBox(QMessageBox::Warning, tr("Operating Mode"),
                                          tr("The operating mode could not be saved: %1").arg(error),
                                          QMessageBox::Ok, this);
            alert->setObjectName("operatingModeAlert");
            // The error text is inserted as it comes; plain text keeps characters such as "<" from
            // being read as markup.
            alert->setTextFormat(Qt::PlainText);
            // open() returns at once, so the alert has to outlive this function and deletes itself
            // when closed.
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->setWindowModality(Qt::WindowModal);
            alert->open();
        });
}

void MainView::reloadFeatureFlags() {
    switches_ = readSwitches(*context_.services->settings);
    // Rebuilt with the new switches first, for the same reason as in applyMode().
    showSidebar();
    select(SidebarLayout::selectionAfterSwitchReload(selected_, switches_));
}

void MainView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Brought forward when the window opens from the tray or a second start of the program.
    if (auto* top = window()) {
        top->raise();
        top->activateWindow();
    }
}

}  // namespace mevo
