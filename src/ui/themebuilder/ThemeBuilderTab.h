#pragma once

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "models/themebuilder/ThemeBuilderSection.h"
#include "ui/pane/PaneContext.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace mevo {

class AdvancedThemeBuilder;
class ThemeBuilderEditor;
class ThemeBuilderViewModel;
class ThemeSaveControls;

// The Theme Builder pane: pick a theme, edit it one section at a time, save or discard, make
// it the active one. Owns its own model for its lifetime. One editor is kept while sections
// and themes change; it is made anew (fleet values read afresh) after the tab showed Styling
// or had no theme selected.
class ThemeBuilderTab : public QWidget {
    Q_OBJECT

public:
    // The theme picker's item data role that marks the active theme.
    static constexpr int kActiveThemeRole = Qt::UserRole + 1;

    // Needs `context.services.themes`; catalog and media library may be null.
    explicit ThemeBuilderTab(const PaneContext& context, QWidget* parent = nullptr,
                             std::chrono::milliseconds savedNoticeDuration = std::chrono::milliseconds(1800));
    ~ThemeBuilderTab() override;

    ThemeBuilderViewModel& model() { return *model_; }
    ThemeBuilderSection selectedSection() const { return selectedSection_; }
    void selectSection(ThemeBuilderSection section);
    // The editor's styling jump: the screen is requested, then Styling shows.
    void navigateToStyling(const std::string& screenKey);
    // The editor now shown, if any.
    ThemeBuilderEditor* editor() const { return editor_; }
    // The Styling view now shown, if any.
    AdvancedThemeBuilder* styling() const { return styling_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBar();
    QWidget* buildEditorArea();
    void loadOnAppear();
    // The theme picker's rule for a chosen folder name.
    void pick(const std::string& name);

    void showEntries();
    void showMarks();
    void showEditorArea();
    void dropEditor();
    void dropStyling();
    void offerDisclaimer();

    PaneContext context_;
    ThemeBuilderViewModel* model_ = nullptr;
    ThemeBuilderSection selectedSection_ = ThemeBuilderSection::colors;
    // "Got it" pressed in this tab while its write may still be on the way.
    bool disclaimerAcknowledged_ = false;
    bool stylingShown_ = false;

    QWidget* editingRow_ = nullptr;
    QComboBox* picker_ = nullptr;
    QLabel* noThemes_ = nullptr;
    QWidget* activeMark_ = nullptr;
    QPushButton* setActive_ = nullptr;
    ThemeSaveControls* saveControls_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* editorArea_ = nullptr;
    QButtonGroup* sections_ = nullptr;
    QStackedWidget* editorStack_ = nullptr;
    QWidget* noSelection_ = nullptr;
    AdvancedThemeBuilder* styling_ = nullptr;
    ThemeBuilderEditor* editor_ = nullptr;
};

}  // namespace mevo
