#include "ui/MainContent.h"

#include "ui/shell/MainView.h"

namespace mevo {

std::unique_ptr<QWidget> makeMainContent(const ViewContext& context) { return std::make_unique<MainView>(context); }

}  // namespace mevo
