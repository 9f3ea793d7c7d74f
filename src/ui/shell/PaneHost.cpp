#include "ui/shell/PaneHost.h"

#include <QVBoxLayout>

#include "ui/shell/PaneFactories.h"

namespace mevo {

PaneHost::PaneHost(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName("PaneHost");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PaneHost::show(std::optional<SidebarSection> section) {
    if (pane_) {
        // Later: the old pane may be the sender of what led here.
        pane_->hide();
        layout()->removeWidget(pane_);
        pane_->deleteLater();
    }
    auto built = paneFactory(section.value_or(SidebarSection::dashboard))(PaneContext::from(context_));
    pane_ = built.release();  // owned by this widget from here on
    pane_->setParent(this);
    layout()->addWidget(pane_);
    pane_->show();
}

}  // namespace mevo
