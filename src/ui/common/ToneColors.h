#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "models/TextTone.h"

namespace mevo {

// The colour of a tone on the given palette: primary and secondary are the palette's own
// text colours; the named tones are fixed hues that read on light and dark backgrounds.
QColor toneColor(TextTone tone, const QPalette& palette);
// Draws `widget`'s text in the tone.
void setTone(QWidget& widget, TextTone tone);
// The tone's name ("green"), kept on coloured widgets as their "tone" property for tests and
// style sheets.
const char* toneName(TextTone tone);

}  // namespace mevo
