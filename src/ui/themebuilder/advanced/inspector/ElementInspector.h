#pragma once

#include <QWidget>
#include <string>

class QCheckBox;

namespace mevo {

class AdvancedThemeBuilder;
class ElementGraphic;
class StandardLookRows;
class StoredColorWell;

// Everything that can be set for the selected element: its size, the theme-wide colour
// behind a background, whether kiosks show it, its standard look, and its artwork per
// language. Colours and the standard look are draft edits; hiding and artwork are file
// operations of the model, done at once. Built for one element; follows the draft in place.
class ElementInspector : public QWidget {
    Q_OBJECT

public:
    ElementInspector(AdvancedThemeBuilder& builder, std::string slotKey, QWidget* parent = nullptr);

    const std::string& slotKey() const { return slot_; }

private:
    QWidget* header();
    void addColorSection(QLayout& column);
    void addVisibilitySection(QLayout& column);
    void addStandardLookSection(QLayout& column);
    void showDraft();
    void showHidden();
    void setHidden(bool hidden);

    AdvancedThemeBuilder& builder_;
    std::string slot_;
    StoredColorWell* color_ = nullptr;
    QCheckBox* visibility_ = nullptr;
    QWidget* hiddenNotice_ = nullptr;
    StandardLookRows* look_ = nullptr;
    ElementGraphic* graphic_ = nullptr;
};

}  // namespace mevo
