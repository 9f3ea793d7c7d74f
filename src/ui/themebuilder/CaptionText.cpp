/*
 * Makes small captions as wrapping plain-text labels; useCaptionFont takes 85 percent of the
 * widget's current size, so 10 pt becomes 8.5 pt and calling it twice shrinks the text twice.
 */
#include "ui/themebuilder/CaptionText.h"

#include <QLabel>

#include "ui/common/ToneColors.h"

namespace mevo {

void useCaptionFont(QWidget& widget) {
    QFont small = widget.font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    widget.setFont(small);
}

QLabel* captionText(const QString& text, TextTone tone, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    useCaptionFont(*label);
    setTone(*label, tone);
    return label;
}

}  // namespace mevo
