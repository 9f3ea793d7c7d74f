#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace mevo {

class ThemeBuilderEditor;

// The display order in which kiosks list the packages; its first entry is the priority package.
class DisplayOrderSection : public QWidget {
    Q_OBJECT

public:
    DisplayOrderSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    QWidget* empty_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<std::string> rowPlus_;
    QLabel* defaultOrder_ = nullptr;
    QToolButton* add_ = nullptr;
    QPushButton* clear_ = nullptr;
};

// The decline button of the add-ons screen: its label and the free package it adds.
class DeclineButtonSection : public QWidget {
    Q_OBJECT

public:
    DeclineButtonSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();

    ThemeBuilderEditor& editor_;
    QComboBox* picker_ = nullptr;
    QLabel* explanation_ = nullptr;
};

// The Packages section: display order, bundles, the graphics groups and the decline button,
// each in its own group.
QWidget* packagesSection(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
