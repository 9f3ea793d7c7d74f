/*
 * Turns a key press anywhere on the desktop into a move of the pointer. registerHotKey() asks for
 * the key grab and, once it is granted, installs a filter on the application's native events. The
 * filter recognises the press and queues recenter(), which takes its display from targetScreen().
 * recenter() does not depend on the hot key and can be called directly.
 */
#include "ui/lockdown/CursorRecenterController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>

#include "platform/Log.h"
#include "state/AppSettings.h"
#include "ui/common/ScreenNames.h"
#include "ui/lockdown/DesktopKeyboard.h"
#include "ui/lockdown/KioskLockdownController.h"
#include "ui/lockdown/KioskWindowFinder.h"

namespace mevo {

namespace {

constexpr std::uint32_t kKeysymOne = 0x31;  // XK_1

}  // namespace

CursorRecenterController::CursorRecenterController(std::shared_ptr<AppSettings> settings,
                                                   const KioskLockdownController& lockdown, DesktopKeyboard* keyboard,
                                                   QObject* parent)
    : QObject(parent), settings_(std::move(settings)), lockdown_(lockdown), keyboard_(keyboard) {
    setObjectName("CursorRecenterController");
}

CursorRecenterController::~CursorRecenterController() {
    // qApp is null once the application is gone; removing a filter that was never installed does
    // nothing.
    if (qApp) qApp->removeNativeEventFilter(&filter_);
}

void CursorRecenterController::registerHotKey() {
    if (registrationTried_) return;
    // Set before the attempt, so a refused grab is not tried again either.
    registrationTried_ = true;
    std::optional<std::string> failure;
    if (!keyboard_ || !keyboard_->grabs) {
        failure = keyboard_ ? keyboard_->unavailable.toStdString() : std::string("no keyboard access");
    } else {
        failure = keyboard_->grabs->grabControlKey(kKeysymOne);
    }
    if (failure) {
        logError("CURSOR RECENTER hotkey not registered: " + *failure);
        return;
    }
    // Reached only with the grab in hand, so a failed registration leaves no filter behind.
    qApp->installNativeEventFilter(&filter_);
    logInfo("CURSOR RECENTER hotkey registered (\u23181)");
}

bool CursorRecenterController::HotKeyFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // `message` points to an xcb event only under this type name, so the type is tested before the
    // pointer is used.
    if (eventType != "xcb_generic_event_t" || !owner_.keyboard_ || !owner_.keyboard_->grabs) return false;
    if (!owner_.keyboard_->grabs->isControlKeyPress(message)) return false;
    // Not from inside Qt's event dispatch: on a later turn of the loop.
    QMetaObject::invokeMethod(&owner_, &CursorRecenterController::recenter, Qt::QueuedConnection);
    return true;
}

QScreen* CursorRecenterController::targetScreen() const {
    if (settings_) {
        // A name that matches no screen falls through to the window's display.
        if (QScreen* named = screenForName(QString::fromStdString(settings_->preferredScreenName()))) return named;
    }
    if (QWidget* window = findKioskWindow(lockdown_.registeredWindow())) {
        if (QScreen* screen = window->screen()) return screen;
    }
    return QGuiApplication::primaryScreen();
}

void CursorRecenterController::recenter() {
    QScreen* screen = targetScreen();
    if (!screen) return;
    // Qt's global coordinates start at the top left, as the window system's do: no flip.
    const QRect frame = screen->geometry();
    // A screen starting at x 1920 and 1280 wide gives 1920 + 640 = 2560; leaving out the origin
    // would land on another display.
    QCursor::setPos(screen, frame.x() + frame.width() / 2, frame.y() + frame.height() / 2);
}

}  // namespace mevo
