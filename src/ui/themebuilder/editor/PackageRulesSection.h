#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QVBoxLayout;

namespace mevo {

class ThemeBuilderEditor;

// Which packages cannot be sold together: per package in display order, the packages it
// disables (chips and a "Disable…" menu) and a summary of those that stay selectable.
class PackageRulesSection : public QWidget {
    Q_OBJECT

public:
    PackageRulesSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    QWidget* empty_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<std::string> rowIds_;
};

QWidget* packageRulesSection(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
