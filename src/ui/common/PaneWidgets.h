#pragma once

#include <QFont>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <string_view>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;

namespace mevo {

// The confirmation a pane shows beside its Save after a write is stored: a green check mark
// and the caption "Saved".
class SavedLabel : public QWidget {
    Q_OBJECT
public:
    explicit SavedLabel(QWidget* parent = nullptr);
};

// Adds a choice that is plain text (a screen name, a category): shown as it is, never
// translated, its data the same text, so choosing it selects exactly that text.
void textTaggedWithItself(QComboBox* combo, const QString& text);

// A fixed title with a symbol's icon, for tabs, actions and buttons.
struct SymbolLabel {
    QString text;
    QIcon icon;
};
// `title` is translated like every fixed title of the panes.
SymbolLabel labelWithSystemImage(std::string_view title, std::string_view symbol);

// A titled group of a pane's form, named by its title so tests and screen readers find it.
QGroupBox* titledSection(const QString& title, QWidget* parent);

// The thin line between a pane's parts.
QFrame* horizontalDivider(QWidget* parent);
// The icon button ("refreshButton", a clockwise arrow) that reloads a list; named "Refresh".
QToolButton* refreshButton(QWidget* parent);

// `base` scaled by `factor` (0.85 a caption, 1.25 a title) in the given weight.
QFont scaledFont(QFont base, double factor, QFont::Weight weight = QFont::Normal);
// Plain text in the secondary tone that wraps: a pane's captions and explanations.
QLabel* secondaryText(const char* name, const QString& text, QWidget* parent);

// A fixed English title of the program in the user's language.
QString translatedTitle(std::string_view title);

}  // namespace mevo
