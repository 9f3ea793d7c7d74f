/*
 * Supplies the fonts, labels, tinted symbols, panel background and cart rows that the monitor's
 * panels build on. Widgets made here belong to the parent passed in, which deletes them with
 * itself. RoundedPanel keeps its Look for life but resolves the tone against the palette at each
 * paint, while tintedSymbol and tintButton fix the colour when they are called.
 */
#include "ui/operations/MonitorWidgets.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "models/KioskMonitorRules.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo::monitor_widgets {

// The monospaced variant takes its family from the system's fixed font but its size from the base,
// so both kinds of text scale alike: a 10-point base at 0.85 gives 8.5 points either way.
QFont scaledFont(const QFont& base, double scale, bool bold, bool monospaced) {
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    // A font sized in pixels reports a point size of -1; 10 points stands in for it, since a
    // negative size cannot be scaled.
    const double size = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
    font.setPointSizeF(size * scale);
    font.setBold(bold);
    return font;
}

QLabel* plainLabel(const QString& text, QWidget* parent, const char* objectName) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (objectName) label->setObjectName(objectName);
    return label;
}

QLabel* dashedRule(QWidget* parent) {
    auto* rule = plainLabel(QString(34, QLatin1Char('-')), parent, "dashedRule");
    rule->setFont(scaledFont(rule->font(), 0.75, false, true));
    rule->setAccessibleName(QString());
    setTone(*rule, TextTone::secondary);
    return rule;
}

void tintButton(QWidget& button, TextTone tone) {
    // Changes one role in a copy of the button's palette, so its other colours stay as they were.
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, toneColor(tone, palette));
    button.setPalette(palette);
}

QPixmap tintedSymbol(std::string_view symbol, int size, const QColor& colour) {
    QPixmap pixmap = symbolIcon(symbol).pixmap(size, size);
    // A null pixmap cannot be painted on, so it is returned as it is.
    if (pixmap.isNull()) return pixmap;
    QPainter painter(&pixmap);
    // SourceIn keeps the pixmap's transparency and replaces its colour, so filling the whole
    // rectangle recolours the symbol's shape alone.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

RoundedPanel::RoundedPanel(Look look, QWidget* parent) : QFrame(parent), look_(look) {}

void RoundedPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the pen's width keeps the outline inside the widget: a stroke of 1.5 insets the path by
    // 0.75.
    const double inset = look_.strokeWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), look_.radius, look_.radius);
    QColor fill = toneColor(look_.tone, palette());
    fill.setAlphaF(static_cast<float>(look_.fillOpacity));
    painter.fillPath(path, fill);
    if (look_.strokeOpacity > 0) {
        QColor stroke = toneColor(look_.tone, palette());
        stroke.setAlphaF(static_cast<float>(look_.strokeOpacity));
        painter.setPen(QPen(stroke, look_.strokeWidth));
        painter.drawPath(path);
    }
}

void fillCartLines(QGridLayout& grid, const std::vector<KioskSessionItem>& items, const CartLineStyle& style,
                   QWidget* parent) {
    // Deleting a layout item does not delete its label, which would remain visible under the
    // parent, so both are deleted.
    while (auto* item = grid.takeAt(0)) {
        delete item->widget();
        delete item;
    }
    grid.setHorizontalSpacing(4);
    grid.setVerticalSpacing(2);
    grid.setColumnMinimumWidth(0, style.quantityWidth);
    // The name column takes all the spare width, which pushes the amounts to the right edge and
    // leaves the names to be cut when space runs out.
    grid.setColumnStretch(1, 1);
    int row = 0;
    for (const auto& item : items) {
        auto* quantity = plainLabel(QString::fromStdString(kiosk_monitor::quantityText(item.quantity)), parent,
                                    "cartLineQuantity");
        quantity->setFont(scaledFont(quantity->font(), style.scale, false, true));
        quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTone(*quantity, TextTone::secondary);
        grid.addWidget(quantity, row, 0);

        auto* name = new ElidedLabel(QString::fromStdString(item.name), parent);
        name->setObjectName("cartLineName");
        name->setFont(scaledFont(name->font(), style.scale, false, true));
        grid.addWidget(name, row, 1);

        // A skipped amount leaves the third column blank in that row. With amountWhenFree false,
        // an item of price 0 shows just its quantity and name.
        if (item.price > 0 || style.amountWhenFree) {
            auto* amount = plainLabel(
                QString::fromStdString(kiosk_monitor::lineAmountText(item.quantity, item.price)), parent,
                "cartLineAmount");
            amount->setFont(scaledFont(amount->font(), style.scale, false, true));
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid.addWidget(amount, row, 2);
        }
        ++row;
    }
}

}  // namespace mevo::monitor_widgets
