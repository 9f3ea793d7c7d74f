#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace mevo {

// One row of the Advanced pane: a medium-weight title over a one-line caption in the small
// secondary style on the left, the row's controls on the right.
class AdvancedRow : public QWidget {
    Q_OBJECT

public:
    AdvancedRow(const QString& title, const QString& caption, QWidget* parent);

    void setTexts(const QString& title, const QString& caption);
    QLabel* titleLabel() const { return title_; }
    QLabel* captionLabel() const { return caption_; }
    // Where the controls go, right-aligned.
    QHBoxLayout* controls() const { return controls_; }

private:
    QLabel* title_ = nullptr;
    QLabel* caption_ = nullptr;
    QHBoxLayout* controls_ = nullptr;
};

// A button in the small caption font that never takes Return from the pane.
QPushButton* smallButton(const char* name, const QString& text, QWidget* parent);
// The small button that removes a secret, its text in red.
QPushButton* clearButton(QWidget* parent);
// A prominent button for what cannot be undone: white text on red.
void tintDestructive(QPushButton* button);
// A caption line in red for what could not be stored; hidden until it has a text.
QLabel* refusalLine(const char* name, QWidget* parent);
// Shows `error` on `line`, or hides it when empty.
void showRefusal(QLabel* line, const QString& error);
// A maintenance tool's outcome under its section, in the caption font; hidden until it has
// a text.
QLabel* resultLine(const char* name, QWidget* parent);
// `text` in red when `failed`, else green; hidden when empty.
void showResult(QLabel* line, const QString& text, bool failed);

}  // namespace mevo
