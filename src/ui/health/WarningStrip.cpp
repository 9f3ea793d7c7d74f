/*
 * Lays out a symbol, a wrapping message and a button in one row over a background it paints
 * itself; the owner sets the text and handles the click through message() and button().
 */
#include "ui/health/WarningStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/common/SymbolIcons.h"

namespace mevo {

WarningStrip::WarningStrip(const char* symbol, QColor background, const QString& buttonText, QWidget* parent)
    : QWidget(parent), background_(background) {
    auto* icon = new QLabel(this);
    icon->setPixmap(symbolIcon(symbol).pixmap(16, 16));
    message_ = new QLabel(this);
    message_->setObjectName("warningMessage");
    // Kiosk ids come from outside: never read as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    QFont semibold = message_->font();
    semibold.setWeight(QFont::DemiBold);
    message_->setFont(semibold);
    button_ = new QPushButton(buttonText, this);
    button_->setObjectName("warningButton");

    // White on the strip's colour in light and dark palettes alike.
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    white.setColor(QPalette::ButtonText, Qt::white);
    // A factor of 115 divides the colour's brightness by 1.15, for example 230 to 200, so the
    // button stands out from the strip.
    white.setColor(QPalette::Button, background.darker(115));
    message_->setPalette(white);
    button_->setPalette(white);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    // The stretch gives the message all the spare width and pushes the button to the right edge.
    row->addWidget(message_, 1, Qt::AlignVCenter);
    row->addWidget(button_, 0, Qt::AlignVCenter);
}

// Qt paints a parent before its children, so the fill lies behind the icon, text and button.
void WarningStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}

}  // namespace mevo
