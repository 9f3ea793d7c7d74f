#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace mevo {

class DialogPresenter;

// A stored colour text as staff see and change it: a swatch of the colour it reads as (black
// when it reads as none) beside the text itself, as stored. A click on the swatch opens the
// colour picker at that colour; every colour the picker shows is written at once as
// "#RRGGBB", and cancelling puts back the text from before it opened.
class ColorWell : public QWidget {
    Q_OBJECT

public:
    ColorWell(DialogPresenter& dialogs, QString pickerTitle, QWidget* parent = nullptr);

    // Shows a stored text; nothing is written.
    void setColorText(const QString& text);
    // Paints the swatch in `color` rather than what the text reads as (a fallback shown for
    // an unset text, or a clear swatch); the picker opens at it.
    void showColor(const QColor& color);
    QColor swatchColor() const;
    // Hides the stored text beside the swatch (rows that carry their own label).
    void setTextVisible(bool visible);
    const QString& colorText() const { return text_; }
    // Gives the text a column of its own width, so texts of rows one under another line up.
    void setTextColumnWidth(int width);

Q_SIGNALS:
    // Staff changed the colour (a pick, or a cancel restoring the text before).
    void colorTextEdited(const QString& text);

private:
    void pick();
    void write(const QString& text);

    DialogPresenter& dialogs_;
    QString pickerTitle_;
    QString text_;
    QToolButton* swatch_ = nullptr;
    QLabel* label_ = nullptr;
};

}  // namespace mevo
