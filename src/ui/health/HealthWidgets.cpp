/*
 * Makes the small labels the health views are built from, and empties a layout so that a view can
 * fill it again. Labels scale their own default font, so they follow the application's font size.
 */
#include "ui/health/HealthWidgets.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>

#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {

namespace {

qreal factor(TextSize size) {
    switch (size) {
        case TextSize::body: return 1.0;
        case TextSize::caption: return 0.88;
        case TextSize::smallCaption: return 0.78;
        case TextSize::headline: return 1.1;
    }
    return 1.0;
}

}  // namespace

QLabel* textLabel(const QString& text, TextSize size, TextTone tone, QWidget* parent, QFont::Weight weight) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    // Fonts set in pixels report -1 and are left alone; at 10 pt a caption becomes 8.8 pt.
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * factor(size));
    // A headline left at Normal turns DemiBold; another weight is kept.
    font.setWeight(size == TextSize::headline && weight == QFont::Normal ? QFont::DemiBold : weight);
    label->setFont(font);
    if (tone != TextTone::primary) setTone(*label, tone);
    return label;
}

QLabel* symbolLabel(std::string_view symbol, int pixels, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbolIcon(symbol).pixmap(pixels, pixels));
    label->setFixedSize(pixels, pixels);
    return label;
}

void clearLayout(QLayout* layout) {
    while (auto* item = layout->takeAt(0)) {
        if (auto* widget = item->widget()) delete widget;
        // The inner layout's contents go first, since deleting a layout does not delete its
        // widgets.
        if (auto* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

}  // namespace mevo
