#pragma once

#include <QString>

#include "models/TextTone.h"

class QLabel;
class QWidget;

namespace mevo {

// A wrapped plain-text caption in a tone, a little smaller than the body text: the help
// texts and notices under the theme builder's controls.
QLabel* captionText(const QString& text, TextTone tone, QWidget* parent);
// Makes a label's font the caption size.
void useCaptionFont(QWidget& widget);

}  // namespace mevo
