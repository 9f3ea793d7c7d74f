#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "models/TextTone.h"

class QFrame;
class QLabel;
class QLayout;
class QWidget;

namespace mevo {

// Text sizes relative to the widget's own font, as the health views use them.
enum class TextSize { body, caption, smallCaption, headline };

// A plain-text label in a size, tone and weight.
QLabel* textLabel(const QString& text, TextSize size, TextTone tone, QWidget* parent,
                  QFont::Weight weight = QFont::Normal);
// A symbol's icon as a label `pixels` wide.
QLabel* symbolLabel(std::string_view symbol, int pixels, QWidget* parent);
// Deletes every item of `layout` and the widgets and layouts they hold.
void clearLayout(QLayout* layout);

}  // namespace mevo
