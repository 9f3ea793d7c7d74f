/*
 * Copies the list of Qt screens into a display provider that other code can read. Screen signals
 * lead to one refresh, which rebuilds the whole list rather than patching it, so a repeated or
 * extra signal does no harm.
 */
#include "app/desktop/DisplaySnapshot.h"

#include <QGuiApplication>
#include <QScreen>

#include "state/DisplayProvider.h"
#include "ui/common/ScreenNames.h"

namespace mevo {

std::vector<DisplayInfo> currentDisplays() {
    std::vector<DisplayInfo> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Qt gives this size in device-independent pixels: a 3840 by 2160 panel at a scale of 2 is
        // listed as 1920 by 1080.
        const QSize size = screen->geometry().size();
        out.push_back(DisplayInfo{displayName(screen).toStdString(), size.width(), size.height(), screen == primary});
    }
    return out;
}

DisplaySnapshot::DisplaySnapshot(std::shared_ptr<DisplayProvider> provider, QObject* parent)
    : QObject(parent), provider_(std::move(provider)) {
    auto* app = qGuiApp;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        // Without this, later geometry changes of the new screen would go unnoticed.
        watch(screen);
        refresh();
    });
    // Later, once the screen has left the list.
    connect(app, &QGuiApplication::screenRemoved, this,
            [this] { QMetaObject::invokeMethod(this, &DisplaySnapshot::refresh, Qt::QueuedConnection); });
    connect(app, &QGuiApplication::primaryScreenChanged, this, &DisplaySnapshot::refresh);
    // Screens present at startup emit no screenAdded, so they are watched here.
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    refresh();
}

void DisplaySnapshot::refresh() { provider_->setDisplays(currentDisplays()); }

void DisplaySnapshot::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &DisplaySnapshot::refresh);
}

}  // namespace mevo
