/*
 * Neutralises text before it reaches a widget, either by escaping it, by fixing the label's format
 * or by dropping direction controls.
 */
#include "ui/common/OutsideText.h"

#include <QLabel>
#include <QTextDocument>

namespace mevo {

QString plainTextToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    // The qt wrapper makes the tooltip read rich text, so the escaped entities appear as the
    // characters they stand for.
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

QString mnemonicEscaped(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

void setPlainText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString withoutBidiControls(const QString& text) {
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These controls are single UTF-16 units, so surrogate pairs pass through whole.
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) continue;
        cleaned.append(c);
    }
    return cleaned;
}

}  // namespace mevo
