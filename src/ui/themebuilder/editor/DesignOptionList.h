#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QVBoxLayout;

namespace mevo {

class ThemeBuilderEditor;

// The designs a customer chooses among for one package: a row per option (keyed by id) with
// its template, display name, short description, backgrounds, print template and package,
// and "Add design option". Rows are rebuilt only when the option ids change, so typing in a
// field keeps its focus and cursor.
class DesignOptionList : public QWidget {
    Q_OBJECT

public:
    DesignOptionList(ThemeBuilderEditor& editor, std::string plu, QWidget* parent = nullptr);
    void refresh();

private:
    QWidget* buildRow(std::size_t position);

    ThemeBuilderEditor& editor_;
    std::string plu_;
    QVBoxLayout* rows_ = nullptr;
    std::vector<std::string> shownIds_;
};

}  // namespace mevo
