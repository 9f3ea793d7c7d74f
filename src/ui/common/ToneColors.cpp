/*
 * Maps text tones to colours and names, and applies a tone to a widget through its palette. Two
 * tones follow the palette they are given, the others are constants, so a widget has to be toned
 * again to follow a palette change in the first two.
 */
#include "ui/common/ToneColors.h"

namespace mevo {

QColor toneColor(TextTone tone, const QPalette& palette) {
    switch (tone) {
    case TextTone::primary: return palette.color(QPalette::WindowText);
    case TextTone::secondary: return palette.color(QPalette::PlaceholderText);
    case TextTone::blue: return QColor(0x1e, 0x78, 0xe6);
    case TextTone::green: return QColor(0x2e, 0xa0, 0x43);
    case TextTone::orange: return QColor(0xe8, 0x83, 0x0c);
    case TextTone::purple: return QColor(0x9b, 0x4d, 0xca);
    case TextTone::red: return QColor(0xd9, 0x34, 0x2b);
    case TextTone::teal: return QColor(0x1a, 0x9c, 0xa6);
    case TextTone::indigo: return QColor(0x58, 0x56, 0xd6);
    case TextTone::pink: return QColor(0xe0, 0x3a, 0x78);
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new tone lacks a case.
    return palette.color(QPalette::WindowText);
}

// setColor without a group sets the active, inactive and disabled colours alike, so a disabled
// widget keeps the full tone. The primary tone reads the widget's current WindowText and so keeps
// a colour set earlier.
void setTone(QWidget& widget, TextTone tone) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, toneColor(tone, palette));
    palette.setColor(QPalette::Text, toneColor(tone, palette));
    widget.setPalette(palette);
}

const char* toneName(TextTone tone) {
    switch (tone) {
    case TextTone::primary: return "primary";
    case TextTone::secondary: return "secondary";
    case TextTone::blue: return "blue";
    case TextTone::green: return "green";
    case TextTone::orange: return "orange";
    case TextTone::purple: return "purple";
    case TextTone::red: return "red";
    case TextTone::teal: return "teal";
    case TextTone::indigo: return "indigo";
    case TextTone::pink: return "pink";
    }
    return "primary";
}

}  // namespace mevo
