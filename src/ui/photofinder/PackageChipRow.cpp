/*
 * Lays out an icon and a strip of package chips, each a painted label beside a printer button. The
 * strip sits in a scroll area without visible bars, so many chips do not force the row wider. A
 * click hands the chip's item and the row's code to the callback; the row itself starts no print.
 */
#include "ui/photofinder/PackageChipRow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextDocument>
#include <QToolButton>

#include "models/PhotoFinderRules.h"
#include "ui/common/FixedColors.h"
#include "ui/common/TintedSymbol.h"

namespace mevo {
namespace {

// A package's label on a faint rounded plate.
class ChipLabel : public QLabel {
public:
    ChipLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        // Labels come from data, so QLabel must not guess that one is rich text.
        setTextFormat(Qt::PlainText);
        setObjectName("chipLabel");
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(font().pointSizeF() * 0.9);
        setFont(mono);
        setContentsMargins(6, 2, 6, 2);
    }

protected:
    // The plate goes under the text, so it is painted first. The painter must end before
    // QLabel::paintEvent() opens its own, as a widget takes one active painter at a time.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(plate, withOpacity(systemSecondaryColor(palette()), 0.12));
        painter.end();
        QLabel::paintEvent(event);
    }
};

}  // namespace

PackageChipRow::PackageChipRow(std::vector<ReprintItem> items, std::string code, Reprint onReprint, QWidget* parent)
    : QWidget(parent) {
    setObjectName("PackageChipRow");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setPixmap(tintedSymbol("shippingbox", systemSecondaryColor(palette()), 12));
    row->addWidget(icon);

    // Created without a parent, because setWidget() below hands it to the scroll area.
    auto* chips = new QWidget();
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(2, 0, 2, 0);
    chipRow->setSpacing(6);
    for (const auto& item : items) {
        const QString label = QString::fromStdString(reprintLabel(item));
        auto* chip = new QWidget(chips);
        chip->setObjectName("packageChip");
        auto* chipLayout = new QHBoxLayout(chip);
        chipLayout->setContentsMargins(0, 0, 0, 0);
        chipLayout->setSpacing(4);
        chipLayout->addWidget(new ChipLabel(label, chip));
        auto* print = new QToolButton(chip);
        print->setObjectName("reprintButton");
        print->setAutoRaise(true);
        print->setIcon(tintedSymbol("printer", systemAccentColor(palette()), 14));
        // Tooltips detect rich text by themselves; the conversion escapes the label so it shows
        // literally.
        print->setToolTip(Qt::convertFromPlainText(tr("Reprint ") + label));
        print->setAccessibleName(tr("Reprint ") + label);
        // Captured by value: the click comes long after the constructor's arguments and the loop's
        // item are gone.
        connect(print, &QToolButton::clicked, this, [item, code, onReprint] { onReprint(item, code); });
        chipLayout->addWidget(print);
        chipRow->addWidget(chip);
    }
    // Takes up spare width, so a few chips stay together at the left.
    chipRow->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(chips);
    // Measured only now that the chips are in place; earlier the hint would not include them.
    scroll->setFixedHeight(chips->sizeHint().height());
    scroll->viewport()->setAutoFillBackground(false);
    row->addWidget(scroll, 1);
}

}  // namespace mevo
