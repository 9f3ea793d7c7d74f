#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

#include "models/TextTone.h"

class QLabel;

namespace mevo {

// One line of a pane's state in a tone: an optional symbol before caption-size text (a
// warning, a refusal, "Access granted"). The text is plain and wraps rather than being cut.
class ToneLine : public QWidget {
    Q_OBJECT

public:
    explicit ToneLine(QWidget* parent = nullptr);

    // `symbol` empty: no icon. The icon is decoration; the text carries the meaning.
    void showLine(std::string_view symbol, TextTone tone, const QString& text);
    // An icon in its own tone beside text in another (a green mark before plain text).
    void showLine(std::string_view symbol, TextTone iconTone, TextTone textTone, const QString& text);
    QString text() const;
    QLabel* textLabel() const { return text_; }
    // Lets staff select and copy the text (an error to pass on).
    void setSelectable(bool selectable);

private:
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};

// A caption: smaller plain text in a tone, wrapping.
QLabel* toneCaption(const char* name, const QString& text, TextTone tone, QWidget* parent);

}  // namespace mevo
