#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mevo {

class ThemeBuilderEditor;

// The theme's bundles: each sells at its own PLU and breaks into fixed packages and
// customer-choice slots at checkout; below them the form that adds one.
class BundleEditorSection : public QWidget {
    Q_OBJECT

public:
    BundleEditorSection(ThemeBuilderEditor& editor, QWidget* parent = nullptr);

private:
    void refresh();
    QWidget* bundleBlock(std::size_t index);
    QWidget* componentRow(std::size_t bundle, std::size_t component, QWidget* parent);

    ThemeBuilderEditor& editor_;
    QVBoxLayout* blocks_ = nullptr;
    // What the blocks were built from: bundle and component ids, names and PLUs.
    std::vector<std::string> shown_;
    QLineEdit* name_ = nullptr;
    QLineEdit* plu_ = nullptr;
    QPushButton* add_ = nullptr;
};

QWidget* bundleEditorSection(ThemeBuilderEditor& editor, QWidget* parent);

}  // namespace mevo
