#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <string>
#include <string_view>

#include "models/TextTone.h"

namespace mevo::remote_print_labels {

QString text(std::string_view value);
// Outside or fixed text as plain text in a tone, its name in the property "tone".
QLabel* plainLabel(const QString& value, QWidget* parent, TextTone tone = TextTone::primary);
// The widget's font scaled: caption 0.85, callout 0.95, title 1.5.
QFont sized(const QFont& base, qreal factor, bool bold = false);
QFont monospaced(const QFont& base, qreal factor, bool bold = false);
// A symbol's icon as a label, hidden from screen readers.
QLabel* symbolLabel(std::string_view symbol, int size, QWidget* parent);

inline constexpr qreal kCaption = 0.85;
inline constexpr qreal kCallout = 0.95;

}  // namespace mevo::remote_print_labels
