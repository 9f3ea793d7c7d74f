#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <memory>

class QScreen;

namespace mevo {

class AppSettings;
class KioskLockdownController;
struct DesktopKeyboard;

// Ctrl+1, pressed anywhere on the desktop, puts a lost pointer back in the middle of the
// kiosk display. One per desktop app, owned by the shell; UI thread only.
class CursorRecenterController : public QObject {
    Q_OBJECT

public:
    // `lockdown` knows the main window; `keyboard` none: the hot key is never registered.
    CursorRecenterController(std::shared_ptr<AppSettings> settings, const KioskLockdownController& lockdown,
                             DesktopKeyboard* keyboard, QObject* parent = nullptr);
    ~CursorRecenterController() override;

    // Takes Ctrl+1 on the whole desktop, once: later calls do nothing. A refusal, or a
    // session that is not X11, is an ERROR line, never reported as registered.
    void registerHotKey();
    // The pointer to the centre of the kiosk display.
    void recenter();
    // "preferredScreenName", else the main window's display, else the primary one.
    QScreen* targetScreen() const;

private:
    class HotKeyFilter : public QAbstractNativeEventFilter {
    public:
        explicit HotKeyFilter(CursorRecenterController& owner) : owner_(owner) {}
        bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    private:
        CursorRecenterController& owner_;
    };

    std::shared_ptr<AppSettings> settings_;
    const KioskLockdownController& lockdown_;
    DesktopKeyboard* keyboard_;
    HotKeyFilter filter_{*this};
    bool registrationTried_ = false;
};

}  // namespace mevo
