#include "ui/MainContent.h"

namespace mevo {

std::unique_ptr<QWidget> makeMainContent(const ViewContext&) { return nullptr; }

}  // namespace mevo
