#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "models/TypedFieldRules.h"

class QLineEdit;
class QWidget;

namespace mevo {

// The line a field's rule gives for its text, none when the text is accepted.
using FieldCheck = std::function<std::optional<std::string>(std::string_view)>;

template <typename Rule>
FieldCheck checkBy(const Rule& rule) {
    return [&rule](std::string_view typed) { return typed_fields::refusal(rule, typed); };
}

// Puts `field` above a line that shows while `check` refuses its text (named after the field
// with "Refusal" appended); the field is marked (tinted, its "refused" property true, the
// line as its accessible description). Rechecked at every text change. Returns the holder to
// place where the field would go.
QWidget* withRefusalLine(QLineEdit* field, FieldCheck check, QWidget* parent);
// True while the field's rule refuses its text.
bool isRefused(const QLineEdit* field);
// The refused fields' lines among `fields`, joined for a bar ("Not saved: ..."); empty when
// every one is accepted.
QString refusedLines(std::initializer_list<const QLineEdit*> fields);

}  // namespace mevo
