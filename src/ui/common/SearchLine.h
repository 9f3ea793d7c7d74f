#pragma once

#include <QString>

class QLineEdit;
class QToolButton;
class QWidget;

namespace mevo {

// The search line over a list: a magnifying glass, a borderless field ("searchField") and a
// clear button ("clearSearchButton") shown only while the field holds text. What the field
// and the button do is the list's own; the bar ("searchBar") has no margins of its own.
struct SearchLine {
    QWidget* bar = nullptr;
    QLineEdit* field = nullptr;
    QToolButton* clear = nullptr;
};
SearchLine makeSearchLine(const QString& placeholder, QWidget* parent);

}  // namespace mevo
