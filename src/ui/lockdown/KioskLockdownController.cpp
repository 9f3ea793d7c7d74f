#include "ui/lockdown/KioskLockdownController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>

#include "platform/Log.h"
#include "state/AppSettings.h"
#include "ui/common/ScreenNames.h"
#include "ui/lockdown/DesktopKeyboard.h"
#include "ui/lockdown/KioskExitPin.h"
#include "ui/lockdown/KioskExitPrompt.h"
#include "ui/lockdown/KioskKeys.h"
#include "ui/lockdown/KioskWindowFinder.h"

namespace mevo {

namespace {

QWidget* menuBarOf(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    return main ? main->menuWidget() : nullptr;
}

}  // namespace

KioskLockdownController::KioskLockdownController(KioskLockdownSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    setObjectName("KioskLockdownController");
    if (!setup_.clock) setup_.clock = systemClock();
    reassertTimer_.setSingleShot(true);
    reassertTimer_.setInterval(kReassertDelay);
    connect(&reassertTimer_, &QTimer::timeout, this, &KioskLockdownController::reassert);
}

KioskLockdownController::~KioskLockdownController() {
    if (!locked_) return;
    // The program is ending while locked: let go of the keyboard, restore nothing.
    reassertTimer_.stop();
    if (qApp) qApp->removeEventFilter(this);
    if (setup_.keyboard && setup_.keyboard->grabs) setup_.keyboard->grabs->releaseKeyboard();
}

void KioskLockdownController::engage(const QString& screenName) {
    if (locked_) return;
    QWidget* window = findKioskWindow(registeredWindow_);
    if (!window) {
        logError("Kiosk lockdown: no window to lock");
        return;
    }
    QScreen* screen = screenForName(screenName);
    if (!screen) screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        logError("Kiosk lockdown: no screen available");
        return;
    }

    QWidget* menuBar = menuBarOf(window);
    saved_ = Saved{.flags = window->windowFlags(),
                   .geometry = window->normalGeometry(),
                   .state = window->windowState(),
                   .menuBarVisible = menuBar && menuBar->isVisible(),
                   .trayVisible = trayIcon_ && trayIcon_->isVisible()};
    lockedWindow_ = window;
    lockedScreen_ = screen;
    locked_ = true;
    windowGone_ = connect(window, &QObject::destroyed, this, &KioskLockdownController::windowGone);
    qApp->installEventFilter(this);

    const std::string letter = setup_.settings ? setup_.settings->kioskLockdownReleaseKey() : std::string();
    chordKey_ = chordKeyFor(letter);
    // Never the value itself: it is a way out.
    if (!chordKey_) logError("Kiosk lockdown: the release chord is off (kioskLockdownReleaseKey is not one letter a-z)");

    window->setWindowFlags(saved_->flags | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (menuBar) menuBar->hide();
    if (trayIcon_) trayIcon_->hide();
    showLocked(true);
    grabKeyboard(false);
    reassertTimer_.start();
    logInfo("Kiosk lockdown ENGAGED on " + displayName(screen).toStdString());
    Q_EMIT lockChanged(true);
}

void KioskLockdownController::showLocked(bool activate) {
    QWidget* window = lockedWindow_;
    window->setScreen(lockedScreen_);
    window->setGeometry(lockedScreen_->geometry());
    window->showFullScreen();
    window->raise();
    if (activate) window->activateWindow();
}

void KioskLockdownController::grabKeyboard(bool reportFailure) {
    std::optional<std::string> failure;
    if (!setup_.keyboard || !setup_.keyboard->grabs) {
        failure = setup_.keyboard ? setup_.keyboard->unavailable.toStdString() : std::string("no keyboard access");
    } else {
        // The native window's id as it is now: changing stays-on-top makes Qt's X11 platform
        // replace the window at its next show, and QWidget::winId() keeps the old id.
        failure = setup_.keyboard->grabs->grabKeyboard(std::uint32_t(lockedWindow_->windowHandle()->winId()));
    }
    // The first try may come before the window manager has shown the window; the re-assert
    // tries again and says when the keyboard stays free.
    if (failure && reportFailure) logError("Kiosk lockdown: keyboard not grabbed: " + *failure);
}

// Once the window manager has placed the window: where it belongs, in front, keyboard held.
void KioskLockdownController::reassert() {
    if (!locked_ || !lockedWindow_ || !lockedScreen_) return;
    // The prompt keeps the focus while staff type.
    showLocked(!prompt_);
    grabKeyboard(true);
}

void KioskLockdownController::lift() {
    if (!locked_) return;
    reassertTimer_.stop();
    if (setup_.keyboard && setup_.keyboard->grabs) setup_.keyboard->grabs->releaseKeyboard();
    qApp->removeEventFilter(this);
    disconnect(windowGone_);
    locked_ = false;
    if (prompt_) prompt_->close();
    if (incorrectPin_) incorrectPin_->close();

    if (QWidget* window = lockedWindow_; window && saved_) {
        window->setWindowFlags(saved_->flags);
        window->setWindowState(saved_->state);
        window->setGeometry(saved_->geometry);
        if (QWidget* menuBar = menuBarOf(window); menuBar && saved_->menuBarVisible) menuBar->show();
        window->show();
        window->raise();
        window->activateWindow();
    }
    if (trayIcon_ && saved_ && saved_->trayVisible) trayIcon_->show();
    logInfo("Kiosk lockdown LIFTED");
    Q_EMIT lockChanged(false);
}

void KioskLockdownController::windowGone() {
    lockedWindow_ = nullptr;
    lift();
}

bool KioskLockdownController::showsIncorrectPin() const { return incorrectPin_ && incorrectPin_->isVisible(); }

void KioskLockdownController::promptExitPin() {
    // One window at a time: the alert is closed before the prompt opens again.
    if (!locked_ || prompt_ || showsIncorrectPin()) return;
    auto* prompt = new KioskExitPrompt(lockedWindow_);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt_ = prompt;
    connect(prompt, &QDialog::finished, this, [this, prompt](int result) {
        prompt_ = nullptr;  // closed; deleted later
        if (result == QDialog::Accepted && locked_) checkPin(prompt->pin());
    });
    prompt->open();
}

void KioskLockdownController::checkPin(const QString& entered) {
    const std::string prefix = setup_.settings ? setup_.settings->kioskLockdownPinPrefix() : std::string();
    if (isKioskExitPin(entered.toStdString(), prefix, setup_.clock->now())) {
        lift();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, "Incorrect PIN", "Incorrect PIN", QMessageBox::Ok, lockedWindow_);
    box->setObjectName("KioskIncorrectPin");
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText("The kiosk stays locked.");
    box->setAttribute(Qt::WA_DeleteOnClose);
    incorrectPin_ = box;
    box->open();
    logInfo("Kiosk lockdown: incorrect exit PIN");
}

bool KioskLockdownController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!locked_ || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Taking every shortcut override keeps all of the app's shortcuts (Quit, Open Dashboard,
    // Close) from firing; the key press that follows is judged below.
    if (type == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    const KioskKeyAction action = kioskKeyAction(key->key(), key->modifiers(), chordKey_);
    if (action == KioskKeyAction::pass) return false;
    // Escape in the open prompt or the wrong-PIN alert closes it, as in any dialog.
    if (action == KioskKeyAction::prompt && key->key() == Qt::Key_Escape && (prompt_ || showsIncorrectPin())) {
        return false;
    }
    key->accept();
    if (action == KioskKeyAction::lift) lift();
    if (action == KioskKeyAction::prompt) promptExitPin();
    return true;
}

}  // namespace mevo
