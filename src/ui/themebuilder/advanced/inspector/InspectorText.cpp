/*
 * Shared type and colour helpers for the inspector's panels. The label functions return plain
 * QLabels owned by the parent passed in, and startSection stacks a divider and such a title onto a
 * column that the caller keeps filling.
 */
#include "ui/themebuilder/advanced/inspector/InspectorText.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"

namespace mevo {

QLabel* calloutTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(scaledFont(label->font(), 0.95, QFont::Medium));
    return label;
}

QLabel* fieldCaption(const QString& text, QWidget* parent) {
    auto* label = captionText(text, TextTone::secondary, parent);
    QFont font = label->font();
    font.setWeight(QFont::Medium);
    label->setFont(font);
    return label;
}

void useSecondCaptionFont(QWidget& widget) {
    QFont small = widget.font();
    // The factor applies to the size in points. A font sized in pixels reports -1 here, so the
    // widget's font must be sized in points.
    small.setPointSizeF(small.pointSizeF() * 0.75);
    widget.setFont(small);
}

QString styleSheetColor(const QColor& color) {
    // Red, green and blue go in as 0 to 255, the opacity as a fraction from 0 to 1.
    return QString("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

void startSection(QVBoxLayout& column, const QString& title, QWidget* parent) {
    column.addWidget(horizontalDivider(parent));
    column.addWidget(calloutTitle(title, parent));
}

}  // namespace mevo
