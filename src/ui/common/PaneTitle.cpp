/*
 * Builds a pane's title as a label marked as a heading, in bold at 1.6 times its own font size: 10
 * pt becomes 16 pt.
 */
#include "ui/common/PaneTitle.h"

#include "ui/common/AccessibleTextRole.h"

namespace mevo {

QLabel* paneTitleLabel(const QString& title, QWidget* parent) {
    auto* label = new QLabel(title, parent);
    label->setObjectName("paneTitle");
    markAsHeading(*label);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace mevo
