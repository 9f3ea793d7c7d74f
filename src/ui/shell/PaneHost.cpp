#include "ui/shell/PaneHost.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/PaneTitle.h"
#include "ui/common/PaneWidgets.h"

namespace mevo {

PaneHost::PaneHost(const ViewContext& context, PaneTable panes, QWidget* parent)
    : QWidget(parent), context_(context), panes_(panes) {
    setObjectName("PaneHost");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Every pane opens under its title: the host draws it for the panes that draw none.
    title_ = paneTitleLabel(QString(), this);
    title_->setObjectName("hostPaneTitle");
    title_->setContentsMargins(16, 14, 16, 6);
    title_->setTextFormat(Qt::PlainText);
    title_->hide();
    layout->addWidget(title_);
}

void PaneHost::show(std::optional<SidebarSection> section) {
    if (pane_) {
        // Later: the old pane may be the sender of what led here.
        pane_->hide();
        layout()->removeWidget(pane_);
        pane_->deleteLater();
    }
    const auto shown = section.value_or(SidebarSection::dashboard);
    auto built = panes_(shown)(PaneContext::from(context_));
    pane_ = built.release();  // owned by this widget from here on
    // Every pane carries the section it was built for: tests and accessibility tools ask it.
    const auto raw = shown.rawValue();
    pane_->setProperty("section", QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
    pane_->setParent(this);
    title_->setText(translatedTitle(shown.title()));
    title_->setVisible(!pane_->findChild<QLabel*>("paneTitle"));
    layout()->addWidget(pane_);
    pane_->show();
}

}  // namespace mevo
