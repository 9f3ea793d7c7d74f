#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;
class QToolButton;
class QWidget;

namespace mevo {

// A caption, a text field ("field_" + field) and a link that clears it ("reset_" + field),
// over an optional text: the empty text stands for none, any other text for itself exactly,
// blanks included.
struct OptionalTextBlock {
    QWidget* block = nullptr;
    QLineEdit* field = nullptr;
    QToolButton* reset = nullptr;
};
struct OptionalTextTexts {
    QString caption;
    QString placeholder;
    QString reset;
    QString resetToolTip;
};
OptionalTextBlock optionalTextBlock(std::string_view field, const OptionalTextTexts& texts, QWidget* parent);

// What the typed text stores.
std::optional<std::string> typedValue(const QString& typed);
// Shows the stored text in place: a field that already stands for it is left alone, so
// focus, cursor and typed blanks stay. The link shows while a text is stored.
void showOptionalText(const OptionalTextBlock& block, const std::optional<std::string>& stored);

}  // namespace mevo
