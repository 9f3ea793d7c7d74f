/*
 * Looks a display up by its output name, comparing in NFC so that an accented letter matches
 * whether stored as one code point or two.
 */
#include "ui/common/ScreenNames.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/Unicode.h"

namespace mevo {

QString displayName(const QScreen* screen) { return screen ? screen->name() : QString(); }

QScreen* screenForName(const QString& name) {
    if (name.isEmpty()) return nullptr;
    const std::string wanted = unicode::toNfc(name.toStdString());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (unicode::toNfc(displayName(screen).toStdString()) == wanted) return screen;
    }
    return nullptr;
}

}  // namespace mevo
