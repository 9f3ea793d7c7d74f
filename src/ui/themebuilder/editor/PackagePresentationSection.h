#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace mevo {

class ThemeBuilderEditor;

// Per package, what the customer meets on the Edit Photo step and how checkout treats it
// ("Canvas step"), then how contact details are asked for ("Digital Info Collection").
// Rows are keyed by PLU and rebuilt only when the packages or templates offered change.
class PackagePresentationSection : public QWidget {
    Q_OBJECT

public:
    PackagePresentationSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    QLabel* noPackages_ = nullptr;
    QLabel* noTemplates_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<std::string> shape_;
};

QWidget* packagePresentationSection(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
