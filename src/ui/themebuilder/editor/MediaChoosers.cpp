/*
 * Supplies the translated file name filters with which the media dialogs limit what can be picked.
 */
#include "ui/themebuilder/editor/MediaChoosers.h"

#include <QObject>

namespace mevo {

QString imageNameFilter() { return QObject::tr("PNG or JPEG images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"); }

QString videoNameFilter() { return QObject::tr("MPEG-4 or QuickTime movies (*.mp4 *.m4v *.mov *.MP4 *.M4V *.MOV)"); }

}  // namespace mevo
