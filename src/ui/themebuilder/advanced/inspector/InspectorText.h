#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace mevo {

// The type sizes of the inspector's panels.
QLabel* calloutTitle(const QString& text, QWidget* parent);
// The small medium-weight caption above a text field.
QLabel* fieldCaption(const QString& text, QWidget* parent);
// The smallest caption size, for badges and tile names.
void useSecondCaptionFont(QWidget& widget);
// A colour with its opacity as a style sheet writes it.
QString styleSheetColor(const QColor& color);
// A section after the first: a divider, then its title.
void startSection(QVBoxLayout& column, const QString& title, QWidget* parent);

}  // namespace mevo
