/*
 * Creates the labels, buttons and switches that pricing rows and sheets share, and swaps a list's
 * row holder for a fresh one. The helpers build on each other: the labels share one plain-text
 * path, and the delete button is a tinted symbol button. Each returned widget belongs to the
 * parent passed in, while connecting signals is left to the caller.
 */
#include "ui/pricing/PricingWidgets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/common/FixedColors.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo::pricing_widgets {

namespace {

// The symbol's shape filled with one colour, so the hue holds whatever the icon theme draws.
QIcon tintedSymbol(std::string_view symbol, const QColor& color) {
    QPixmap pixmap = symbolIcon(symbol).pixmap(64, 64);
    QPainter painter(&pixmap);
    // SourceIn keeps the pixmap's alpha and takes only the colour from the fill. Clear pixels stay
    // clear, and an edge pixel at half alpha becomes the new colour at half alpha, so the outline
    // stays smooth.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QLabel* textLabel(const QString& text, QWidget* parent, TextTone tone, bool small) {
    auto* label = new QLabel(text, parent);
    // Names typed by users are shown literally: without this, QLabel could take a text such as
    // <b>Pack</b> for rich text.
    label->setTextFormat(Qt::PlainText);
    if (tone != TextTone::primary) setTone(*label, tone);
    if (small) {
        QFont font = label->font();
        // Scales the inherited size instead of fixing one, so a 10 point font becomes 8.5 points
        // and larger user fonts stay in proportion.
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    return label;
}

QLabel* textLabel(const std::string& text, QWidget* parent, TextTone tone, bool small) {
    return textLabel(QString::fromStdString(text), parent, tone, small);
}

QLabel* separatorDot(QWidget* parent) {
    auto* dot = textLabel(QStringLiteral("\u00b7"), parent, TextTone::secondary, true);
    QPalette palette = dot->palette();
    palette.setColor(QPalette::WindowText, withOpacity(palette.color(QPalette::WindowText), 0.5));
    dot->setPalette(palette);
    return dot;
}

QPushButton* symbolButton(std::string_view symbol, const QString& accessibleName, TextTone tone, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Return could then
    // press this one instead of the sheet's accept button.
    button->setAutoDefault(false);
    // The colour is baked into the pixmap at creation, so a later palette change does not recolour
    // the icon.
    button->setIcon(tintedSymbol(symbol, toneColor(tone, button->palette())));
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* deleteButton(QWidget* parent, const QString& item) {
    const QString name = item.isEmpty() ? QObject::tr("Delete") : QObject::tr("Delete %1").arg(item);
    auto* button = symbolButton("trash", name, TextTone::red, parent);
    button->setObjectName("deleteButton");
    return button;
}

QPushButton* addButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(symbolIcon("plus.circle"), title, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QCheckBox* rowSwitch(bool on, const QString& accessibleName, QWidget* parent) {
    auto* toggle = new QCheckBox(parent);
    toggle->setObjectName("activeSwitch");
    toggle->setChecked(on);
    toggle->setAccessibleName(accessibleName);
    return toggle;
}

// On the first call holder is null and nothing is discarded. Later calls replace it and update the
// caller's pointer, so pointers to earlier rows must not be kept. The returned layout is empty and
// owned by the new holder.
QVBoxLayout* freshRows(QWidget*& holder, const char* objectName, QBoxLayout* section, int index) {
    if (holder) {
        // The old holder leaves the layout before the new one goes in, so the same index means the
        // same place on each call.
        section->removeWidget(holder);
        // Until the event loop deletes it, the old holder is still a child of the section;
        // clearing its name keeps a lookup by objectName from finding it.
        holder->setObjectName(QString());
        holder->hide();
        holder->deleteLater();
    }
    // The section must already be installed on a widget, which becomes the holder's parent.
    holder = new QWidget(section->parentWidget());
    holder->setObjectName(objectName);
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    section->insertWidget(index, holder);
    return rows;
}

}  // namespace mevo::pricing_widgets
