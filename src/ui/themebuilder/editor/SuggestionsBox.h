#pragma once

#include <QWidget>
#include <vector>

#include "ui/themebuilder/editor/GroupBox.h"

class QLabel;

namespace mevo {

class ThemeBuilderEditor;

// What the theme validation finds in the draft and the display name being edited, one row
// per finding in the validation's order; hidden while it finds nothing. Worked out afresh on
// every change of either: it keeps nothing but its rows.
class SuggestionsBox : public GroupBox {
    Q_OBJECT

public:
    SuggestionsBox(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    struct Row {
        QWidget* row;
        QLabel* symbol;
        QLabel* word;
        QLabel* message;
    };
    void refresh();
    Row addRow();

    ThemeBuilderEditor& editor_;
    std::vector<Row> rows_;
};

QWidget* suggestionsBox(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
