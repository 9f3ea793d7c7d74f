#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QComboBox;
class QVBoxLayout;

namespace mevo {

class SegmentedPicker;
class ThemeBuilderEditor;

// The checkout nudge: its package, once for the account or per package, and the pop-up's
// headline, subheading and copy.
class NudgeSection : public QWidget {
    Q_OBJECT

public:
    NudgeSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    QWidget* empty_ = nullptr;
    QWidget* content_ = nullptr;
    SegmentedPicker* scope_ = nullptr;
    QWidget* perPackage_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<std::string> rowIds_;
    QWidget* accountRow_ = nullptr;
    QComboBox* accountPicker_ = nullptr;
};

QWidget* nudgeSection(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
