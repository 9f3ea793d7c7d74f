/*
 * Builds the strip under the sidebar once and afterwards refreshes parts of it from the model and
 * the settings. A change of running state, database failure or service statuses leads to redraw(),
 * which redraws the pipeline row too; changed monitor switches come in through
 * reloadPipelineMonitors(). The mode takes a longer path: the picker is put back to the mode held
 * here, requestModeChange() asks the owner, and showMode() makes the answer visible. The health
 * capsule and the pipeline row toggle the same popover.
 */
#include "ui/health/SidebarFooter.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "models/HealthTexts.h"
#include "platform/Version.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ControllerActions.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/PasswordAttempts.h"
#include "ui/common/PasswordSheet.h"
#include "ui/common/StatusDisc.h"
#include "ui/common/ToneColors.h"
#include "ui/common/UiNotifications.h"
#include "ui/health/HealthCapsule.h"
#include "ui/health/HealthLook.h"
#include "ui/health/HealthWidgets.h"
#include "ui/health/ServiceStatusPopover.h"

namespace mevo {

namespace {

using Property = AppState::Property;
// Picks the mode password's attempts out of the password locks.
constexpr const char* kModeLock = "operatingMode";

// The first row with the id decides, later duplicates are not looked at, and an empty list gives
// false.
bool rowAlive(const std::vector<ServiceStatus>& rows, const std::string& id) {
    for (const auto& row : rows) {
        if (row.id == id) return row.isAlive;
    }
    return false;
}

}  // namespace

SidebarFooter::SidebarFooter(const ViewContext& context, OperatingMode mode, ChangeMode changeMode, QWidget* parent)
    : QWidget(parent), context_(context), mode_(mode), changeMode_(std::move(changeMode)) {
    setObjectName("SidebarFooter");
    // Previews build the footer without the app's locks: the footer keeps its own then.
    if (!context_.passwordLocks) {
        ownLocks_ = std::make_unique<PasswordLocks>();
        // Only this footer's copy of the context gets the pointer; the caller's context stays as
        // it was.
        context_.passwordLocks = ownLocks_.get();
    }
    // A child widget shows its parent's background unless it fills its own.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 2, 16, 10);
    column->setSpacing(5);
    column->addWidget(horizontalDivider(this));
    column->addSpacing(2);

    auto* modeBlock = new QVBoxLayout;
    modeBlock->setSpacing(3);
    modeBlock->addWidget(textLabel(tr("Mode"), TextSize::smallCaption, TextTone::secondary, this));
    auto* picker = new QHBoxLayout;
    picker->setSpacing(0);
    modes_ = new QButtonGroup(this);
    // Checking one segment unchecks the other, so a single choice reports two toggles, one of them
    // with `checked` false.
    modes_->setExclusive(true);
    const std::pair<OperatingMode, QString> choices[] = {{OperatingMode::setup, tr("Setup")},
                                                          {OperatingMode::inOperation, tr("In Operation")}};
    for (const auto& [choice, title] : choices) {
        auto* button = new QPushButton(title, this);
        button->setObjectName(choice == OperatingMode::setup ? "modeSetup" : "modeInOperation");
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button's id is the enum's value: the toggle handler casts it back to a mode, and
        // showMode() finds the button by it.
        modes_->addButton(button, static_cast<int>(choice));
        picker->addWidget(button);
    }
    modeBlock->addLayout(picker);
    column->addLayout(modeBlock);
    column->addSpacing(4);
    // On toggled, not clicked: a screen reader's toggle checks a segment without a click.
    connect(modes_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Also ends the echo of the handler's own showMode(). With Setup held and In Operation
        // chosen, the first toggle passes; showMode() then checks Setup again, and that nested
        // toggle carries the id of mode_ and stops here.
        if (!checked || id == static_cast<int>(mode_)) return;
        // The picker shows the window's mode; a choice only asks for a change.
        showMode(mode_);
        requestModeChange(static_cast<OperatingMode>(id));
    });

    health_ = new HealthCapsule(this);
    column->addWidget(health_, 0, Qt::AlignLeft);
    connect(health_, &HealthCapsule::activated, this, &SidebarFooter::toggleHealthPopover);

    pipeline_ = new QWidget(this);
    pipeline_->setObjectName("pipelineRow");
    pipeline_->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no click signal, so presses on the row are caught in eventFilter().
    pipeline_->installEventFilter(this);
    auto* icons = new QHBoxLayout(pipeline_);
    icons->setContentsMargins(0, 0, 0, 0);
    icons->setSpacing(8);
    column->addWidget(pipeline_);

    auto* server = new QHBoxLayout;
    server->setSpacing(5);
    // The red disc and the empty text are placeholders until redraw() runs at the end of the
    // constructor.
    serverDisc_ = new StatusDisc(toneColor(TextTone::red, palette()), 7, this);
    server->addWidget(serverDisc_, 0, Qt::AlignVCenter);
    serverState_ = textLabel(QString(), TextSize::caption, TextTone::primary, this);
    serverState_->setObjectName("serverState");
    server->addWidget(serverState_);
    server->addStretch(1);
    column->addLayout(server);

    connection_ = new QWidget(this);
    connection_->setObjectName("connectionLine");
    auto* connectionRow = new QHBoxLayout(connection_);
    connectionRow->setContentsMargins(0, 0, 0, 0);
    connectionRow->setSpacing(5);
    connectionRow->addWidget(symbolLabel("antenna.radiowaves.left.and.right", 10, connection_), 0, Qt::AlignVCenter);
    connectionRow->addWidget(textLabel(tr("Connected (active)"), TextSize::caption, TextTone::blue, connection_));
    connectionRow->addStretch(1);
    column->addWidget(connection_);

    auto* version = textLabel(versionText(), TextSize::smallCaption, TextTone::secondary, this);
    version->setObjectName("versionText");
    column->addWidget(version, 0, Qt::AlignRight);

    connect(context_.model, &AppStateModel::changed, this, [this](Property property) {
        if (property == Property::isRunning || property == Property::databaseFailed ||
            property == Property::serviceStatuses) {
            redraw();
        }
    });
    // Without notifications, changed monitor switches show only after a direct call of
    // reloadPipelineMonitors().
    if (context_.notifications) {
        connect(context_.notifications, &UiNotifications::pipelineMonitorChanged, this,
                &SidebarFooter::reloadPipelineMonitors);
    }
    // The first check carries the id of mode_, so it asks for no change. The monitor switches are
    // loaded before redraw(), which draws the pipeline row from them.
    showMode(mode_);
    reloadPipelineMonitors();
    redraw();
}

// As a child the popover would be deleted by the QWidget base, but only after the footer's members
// are gone; deleted here, it goes while they still exist.
SidebarFooter::~SidebarFooter() {
    if (popover_) delete popover_.data();
}

// Works from its arguments alone. With the image sync and Rendex monitors on, folder sync off and
// both rows alive, it gives two items: Image Sync not running and Rendex running.
std::vector<SidebarFooter::PipelineItem> SidebarFooter::pipelineItems(const Monitors& monitors, bool folderSyncEnabled,
                                                                      const std::vector<ServiceStatus>& rows) {
    std::vector<PipelineItem> items;
    if (monitors.imageSync) {
        items.push_back({"imageSync", tr("Image Sync"), "arrow.triangle.2.circlepath",
                         folderSyncEnabled && rowAlive(rows, "imageSync")});
    }
    if (monitors.rendex) items.push_back({"rendex", tr("Rendex"), "gearshape.2", rowAlive(rows, "rendex")});
    if (monitors.spoolwick) {
        items.push_back({"spoolwick", tr("Spoolwick"), "printer.dotmatrix", rowAlive(rows, "spoolwick")});
    }
    return items;
}

// Never changes mode_ itself. In Operation, or Setup without a stored password, goes straight to
// the callback; otherwise the callback waits until the sheet is accepted, and a cancelled sheet
// leaves everything as it was.
void SidebarFooter::requestModeChange(OperatingMode mode) {
    if (mode == mode_) return;
    const auto& settings = context_.services->settings;
    if (mode == OperatingMode::setup && !settings->operatingModePasswordHash().empty()) {
        if (sheet_) return;
        // The sheet gets a function instead of the hash, so each call reads what is stored at that
        // moment. The lambda holds its own copy of the settings pointer, not the local reference.
        sheet_ = new PasswordSheet(
            {tr("Enter Mode Password"), tr("A password is required to switch back to Setup mode.")},
            [settings] { return settings->operatingModePasswordHash(); }, context_.passwordLocks->attempts(kModeLock),
            window());
        // Deleting the sheet on close also clears sheet_, which lets a later request open a new
        // one.
        sheet_->setAttribute(Qt::WA_DeleteOnClose);
        connect(sheet_, &QDialog::accepted, this, [this] {
            if (changeMode_) changeMode_(OperatingMode::setup);
        });
        // Returns at once, so the answer arrives through the accepted signal above.
        sheet_->open();
        return;
    }
    if (changeMode_) changeMode_(mode);
}

// mode_ must be set before the button is checked. The toggle handler compares the button's id with
// mode_; in the other order, a mode shown by the window would look like a choice made in the
// picker and be requested again.
void SidebarFooter::showMode(OperatingMode mode) {
    mode_ = mode;
    if (auto* button = modes_->button(static_cast<int>(mode))) button->setChecked(true);
}

// The switches are kept in monitors_, so redraws caused by the model use the values of the last
// reload.
void SidebarFooter::reloadPipelineMonitors() {
    const auto& settings = *context_.services->settings;
    monitors_ = {settings.monitorImageSync(), settings.monitorRendex(), settings.monitorSpoolwick()};
    drawPipeline();
}

void SidebarFooter::drawPipeline() {
    auto* icons = pipeline_->layout();
    clearLayout(icons);
    // Unlike the monitor switches, folder sync and the service rows are read afresh at each draw.
    const auto items = pipelineItems(monitors_, context_.services->settings->folderSyncEnabled(),
                                     context_.model->state().serviceStatuses);
    for (const auto& item : items) {
        auto* icon = new PipelineIcon(item.name, item.icon, item.running, pipeline_);
        icon->setObjectName(QString::fromStdString("pipeline_" + item.id));
        icons->addWidget(icon);
    }
    // The constructor gave the row a QHBoxLayout, so the cast holds; QLayout itself has no
    // addStretch(). The stretch keeps the icons to the left.
    static_cast<QHBoxLayout*>(icons)->addStretch(1);
    // With every monitor off the row takes no space, and the health capsule remains as the way to
    // the popover.
    pipeline_->setVisible(!items.empty());
}

// Colours are looked up in the current palette on each call. The pipeline row is included because
// its icons depend on the service statuses.
void SidebarFooter::redraw() {
    const auto& state = context_.model->state();
    const auto look = healthLook(state.overallHealth, state.databaseFailed);
    health_->setHealth(tr(look.word), toneColor(look.tone, palette()));
    drawPipeline();
    serverDisc_->setColour(toneColor(state.isRunning ? TextTone::green : TextTone::red, palette()));
    serverState_->setText(state.isRunning ? tr("Running") : tr("Stopped"));
    connection_->setVisible(state.isRunning);
}

void SidebarFooter::toggleHealthPopover() {
    if (popover_) {
        popover_->close();
        return;
    }
    popover_ = new ServiceStatusPopover(*context_.model, context_.services->settings, context_.model->clock(),
                                        context_.actions ? context_.actions->restartService : nullptr, this);
    // The size has to be settled first: the position below is worked out from the popover's width
    // and height.
    popover_->adjustSize();
    // Beside the health row, its middle level with the row, kept inside the window (the row
    // sits at the window's foot, where a centred popover would hang below it) and the screen.
    QPoint at = health_->mapToGlobal(QPoint(health_->width() + 6, health_->height() / 2 - popover_->height() / 2));
    // Without a screen the popover stays at the wanted place, unclamped.
    if (const auto* screen = health_->screen()) {
        const QWidget* top = window();
        const QRect inWindow(top->mapToGlobal(QPoint(0, 0)), top->size());
        QRect room = screen->availableGeometry();
        // A window wholly outside the available area would leave an empty intersection, so the
        // screen's area alone counts then.
        if (room.intersects(inWindow)) room = room.intersected(inWindow);
        // With a room from 0 to 999 and a popover 320 wide, the largest x is 679, so a wanted 800
        // becomes 679. std::max keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow; a popover too wide for the room starts at its left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popover_->width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - popover_->height())));
    }
    popover_->move(at);
    popover_->show();
}

bool SidebarFooter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pipeline_ && event->type() == QEvent::MouseButtonPress) {
        toggleHealthPopover();
        // The press is used up here and does not reach the row itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString SidebarFooter::versionText() {
    return QString::fromStdString(health_texts::versionText(kVersion, kBuildNumber));
}

}  // namespace mevo
