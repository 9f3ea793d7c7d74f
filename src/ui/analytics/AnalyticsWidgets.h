#pragma once

#include <QString>

#include "models/TextTone.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QScrollArea;
class QWidget;

namespace mevo {

// Draws `widget`'s text in `tone` and records the tone as its "tone" property.
void setFigureTone(QWidget& widget, TextTone tone);

// A line of explanation in the secondary colour, centred in a frame at least `minimumHeight`
// high; shown as plain text.
QLabel* secondaryNote(const QString& text, int minimumHeight, QWidget* parent);
// A titled card of the analytics tabs.
QGroupBox* cardBox(const QString& title, const char* objectName, QWidget* parent);
// `content` in a vertical scroll view with its scroll bar always shown.
QScrollArea* verticalScroller(QWidget* content, QWidget* parent);
// Deletes every item of `layout`, widgets and nested layouts included.
void clearLayout(QLayout& layout);

}  // namespace mevo
