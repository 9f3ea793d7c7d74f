/*
 * Shows a section's translated title, large, bold and centred, as the whole content of a pane, and
 * keeps the section's raw value as a property on the widget.
 */
#include "ui/pane/PanePlaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/PaneWidgets.h"

namespace mevo {

PanePlaceholder::PanePlaceholder(SidebarSection section, QWidget* parent) : QWidget(parent) {
    setObjectName("PanePlaceholder");
    // The length goes with the pointer, so the conversion does not rely on a terminating zero.
    setProperty("section", QString::fromUtf8(section.rawValue().data(), static_cast<qsizetype>(section.rawValue().size())));
    auto* title = new QLabel(translatedTitle(section.title()), this);
    title->setObjectName("placeholderTitle");
    markAsHeading(*title);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont large = title->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    title->setFont(large);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
}

}  // namespace mevo
