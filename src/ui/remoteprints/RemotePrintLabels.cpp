/*
 * Builds the labels and scaled fonts of the remote prints views, showing text from outside
 * literally and deriving sizes from a base font.
 */
#include "ui/remoteprints/RemotePrintLabels.h"

#include <QFontDatabase>

#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo::remote_print_labels {

// The length is passed along because a string_view need not end in a zero byte.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

QLabel* plainLabel(const QString& value, QWidget* parent, TextTone tone) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("tone", toneName(tone));
    // Primary text keeps the label's own colours; the property above is set for every tone.
    if (tone != TextTone::primary) setTone(*label, tone);
    return label;
}

QFont sized(const QFont& base, qreal factor, bool bold) {
    QFont font = base;
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

QFont monospaced(const QFont& base, qreal factor, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The size comes from the base font, so it matches the text around it: 10 points at 0.85 give
    // 8.5.
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

QLabel* symbolLabel(std::string_view symbol, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbolIcon(symbol).pixmap(size, size));
    label->setAccessibleName(QString());
    // Decoration: the text beside it says the same.
    label->setAccessibleDescription(QString());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace mevo::remote_print_labels
