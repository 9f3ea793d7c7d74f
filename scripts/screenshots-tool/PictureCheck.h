#pragma once

#include <QImage>
#include <QString>

namespace mevo::screenshots {

// Why a grabbed picture shows nothing worth looking at: no pixels at all, or every pixel one
// colour (a view that drew nothing, or only its background). Empty when the picture is fine.
QString blankReason(const QImage& picture);

}  // namespace mevo::screenshots
