/*
 * Builds one icon from eight PNG resources and gives it, with the desktop file name, to the
 * application as a whole.
 */
#include "ui/AppIcon.h"

#include <QGuiApplication>

#include "platform/AppPaths.h"

namespace mevo {

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QString(":/mevo/icons/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

void useApplicationIdentity() {
    QGuiApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(kBundleIdentifier);
}

}  // namespace mevo
