#include "ui/themebuilder/advanced/preview/ScreenMocks.h"

namespace mevo {

void addScreenMock(SceneBuilder&, const PreviewContext&, std::string_view, const QRectF&) {}

}  // namespace mevo
