/*
 * Shows the server's state as a menu and starts or stops the server from it. Model changes lead to
 * refresh(), which rewrites the texts and then emits trayChanged() so that the tray's owner can
 * read the icon and tooltip anew. A start chosen here is remembered until the model shows the
 * server running or a new error, and that error then stays in the menu and tooltip.
 */
#include "ui/MenuBarView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

#include "platform/Version.h"
#include "ui/AppIcon.h"
#include "ui/common/AppStateModel.h"

namespace mevo {

namespace {

constexpr int kDiscSize = 8;

QPixmap disc(const QColor& colour, qreal scale) {
    // The pixmap is sized in device pixels but painted in logical ones: at scale 2 it holds 16 x
    // 16 pixels, while the ellipse is still drawn as 8 x 8.
    QPixmap pixmap(QSize(kDiscSize, kDiscSize) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, kDiscSize, kDiscSize));
    return pixmap;
}

// The program's icon in every built-in size as the desktop draws a disabled icon.
QIcon greyed(const QIcon& icon) {
    QIcon out;
    for (const QSize& size : icon.availableSizes()) out.addPixmap(icon.pixmap(size, QIcon::Disabled));
    return out;
}

}  // namespace

// openDashboard and quit are called without a test, so both must be set; the start and stop
// actions may be empty. stoppedIcon_ is made from runningIcon_, so the header must keep declaring
// runningIcon_ first.
MenuBarView::MenuBarView(AppStateModel& model, ControllerActions actions, std::function<void()> openDashboard,
                         std::function<void()> quit, QWidget* parent)
    : QMenu(parent),
      model_(model),
      actions_(std::move(actions)),
      runningIcon_(applicationIcon()),
      stoppedIcon_(greyed(runningIcon_)) {
    setObjectName("MenuBarView");

    auto* headerWidget = new QWidget(this);
    headerWidget->setObjectName("statusHeader");
    auto* row = new QHBoxLayout(headerWidget);
    row->setSpacing(6);
    disc_ = new QLabel(headerWidget);
    disc_->setObjectName("statusDisc");
    disc_->setFixedSize(kDiscSize, kDiscSize);
    status_ = new QLabel(headerWidget);
    status_->setObjectName("statusText");
    status_->setTextFormat(Qt::PlainText);
    row->addWidget(disc_, 0, Qt::AlignVCenter);
    row->addWidget(status_, 1, Qt::AlignVCenter);
    header_ = new QWidgetAction(this);
    header_->setObjectName("statusHeaderAction");
    header_->setDefaultWidget(headerWidget);
    addAction(header_);

    prints_ = addAction(QString());
    prints_->setObjectName("printsTodayAction");
    // Disabled because this row and the failure row below only inform; there is nothing to choose.
    prints_->setEnabled(false);
    failure_ = addAction(QString());
    failure_->setObjectName("startFailureAction");
    failure_->setEnabled(false);
    addSeparator();
    openDashboard_ = addAction("Open Dashboard");
    openDashboard_->setObjectName("openDashboardAction");
    openDashboard_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(openDashboard_, &QAction::triggered, this, [openDashboard = std::move(openDashboard)] { openDashboard(); });
    addSeparator();
    toggleServer_ = addAction(QString());
    toggleServer_->setObjectName("toggleServerAction");
    connect(toggleServer_, &QAction::triggered, this, &MenuBarView::toggleServer);
    addSeparator();
    quit_ = addAction("Quit");
    quit_->setObjectName("quitAction");
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit_, &QAction::triggered, this, [quit = std::move(quit)] { quit(); });

    connect(&model_, &AppStateModel::changed, this, [this](AppState::Property property) {
        using P = AppState::Property;
        // The properties refresh() depends on; others are ignored. serviceStatuses is among them
        // because a failed start shows up in a service's error row. Anything new that refresh()
        // displays needs its property here too.
        if (property == P::isRunning || property == P::port || property == P::printCountsByKiosk ||
            property == P::printCountsDate || property == P::serviceStatuses) {
            refresh();
        }
    });
    // Fills in the actions made with empty text. No caller can be connected to trayChanged() yet,
    // so the tray's owner has to read the first icon and tooltip itself.
    refresh();
}

QIcon MenuBarView::trayIcon() const { return model_.state().isRunning ? runningIcon_ : stoppedIcon_; }

// The status is taken from the label, so it is as fresh as the last refresh(). The failure is used
// raw here, without the doubled "&" that the menu text needs.
QString MenuBarView::trayToolTip() const {
    const QString status = !startFailure_.isEmpty() ? startFailure_ : status_->text();
    return QString("%1 — %2").arg(kProductName, status);
}

void MenuBarView::toggleServer() {
    // The state at the moment of the choice, not when the menu was drawn.
    const bool running = model_.state().isRunning;
    // A new choice drops the outcome of the previous one, whether it was already shown or still
    // awaited.
    startFailure_.clear();
    pendingStart_.reset();
    if (running) {
        if (actions_.stopServer) actions_.stopServer();
    } else {
        const auto* row = model_.serviceStatus("httpServer");
        // Must be recorded before startServer() runs: a start that fails at once may change the
        // model, and so reach noticeFailedStart(), before that call returns. With no row yet both
        // fields are empty, so any error counts as new.
        pendingStart_ = PendingStart{row ? row->lastError : std::nullopt, row ? row->lastErrorTime : std::nullopt};
        if (actions_.startServer) actions_.startServer();
    }
    refresh();
}

// Called on each refresh, it settles a pending start once: running means success, a changed error
// means failure. Until either shows, the start stays pending.
void MenuBarView::noticeFailedStart() {
    if (!pendingStart_) return;
    if (model_.state().isRunning) {
        pendingStart_.reset();
        return;
    }
    const auto* row = model_.serviceStatus("httpServer");
    if (!row || !row->lastError) return;
    // Text and time must both match for the error to be the old one. If the same message was
    // stored at 10:00 and comes again at 10:05, the times differ and the new start is reported as
    // failed.
    if (row->lastError == pendingStart_->error && row->lastErrorTime == pendingStart_->errorTime) return;
    startFailure_ = "Could not start: " + QString::fromStdString(*row->lastError);
    pendingStart_.reset();
}

void MenuBarView::refresh() {
    const auto& state = model_.state();
    // Comes before noticeFailedStart(), so a running server, however it was started, removes an
    // old failure from the menu and tooltip.
    if (state.isRunning) startFailure_.clear();
    noticeFailedStart();

    const qreal scale = devicePixelRatioF();
    disc_->setPixmap(disc(state.isRunning ? QColor(0x34, 0xc7, 0x59) : QColor(0xff, 0x3b, 0x30), scale));
    status_->setText(state.isRunning ? QString("Running on port %1").arg(state.port) : QString("Stopped"));
    prints_->setText(QString("Prints today: %1").arg(model_.totalPrintCount()));
    prints_->setVisible(state.isRunning);
    failure_->setText(QString(startFailure_).replace("&", "&&"));  // plain text, no mnemonic
    failure_->setVisible(!startFailure_.isEmpty());
    toggleServer_->setText(state.isRunning ? "Stop Server" : "Start Server");
    // Sent on every refresh, even when icon and tooltip are unchanged, so a receiver should be
    // cheap to run.
    Q_EMIT trayChanged();
}

}  // namespace mevo
