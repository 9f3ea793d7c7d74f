#pragma once

#include <QWidget>
#include <chrono>

#include "ui/common/BackgroundTask.h"
#include "ui/pane/PaneContext.h"
#include "ui/products/ProductPaneTraits.h"

class QComboBox;
class QStackedWidget;

namespace mevo {

class PluListForm;
class SegmentedPicker;
class ThemeBuilderEditor;
class ThemeBuilderViewModel;
class ThemeSaveControls;

// How long the two "Saved" notices stay.
struct ProductPaneTimings {
    std::chrono::milliseconds listSaved{2000};
    std::chrono::milliseconds themeSaved{1800};
};

// A products pane: a picker of sub-sections, each either one theme editor section for a
// theme picked in the pane (with its own Save and Discard) or the pane's fleet-wide PLU list.
// What the add-ons and packages panes differ in is their ProductPaneTraits. Owns its own
// theme model; nothing it holds outlives it.
class ProductPane : public QWidget {
    Q_OBJECT

public:
    // Needs `context.services.themes`; the catalog may be null.
    ProductPane(const PaneContext& context, const ProductPaneTraits& traits, QWidget* parent = nullptr,
                ProductPaneTimings timings = {});
    ~ProductPane() override;

    ThemeBuilderViewModel& model() { return *model_; }
    // Index into the traits' sub-sections.
    int subSection() const { return subSection_; }
    // The picker's rule: unsaved theme edits are first asked about where the traits say so.
    void chooseSubSection(int index);
    ThemeBuilderEditor* editor() const { return editor_; }
    PluListForm& listForm() const { return *listForm_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBar();
    bool isListSubSection(int index) const;
    bool themeBarShown() const;
    void loadOnAppear();
    void loadPackages();
    void showSubSection(int index);
    void showEntries();
    void showContent();

    PaneContext context_;
    const ProductPaneTraits& traits_;
    ThemeBuilderViewModel* model_ = nullptr;
    TaskGeneration packagesGeneration_;
    int subSection_ = 0;

    SegmentedPicker* picker_ = nullptr;
    QComboBox* themes_ = nullptr;
    ThemeSaveControls* toolbar_ = nullptr;
    QStackedWidget* content_ = nullptr;
    PluListForm* listForm_ = nullptr;
    QWidget* noThemes_ = nullptr;
    QWidget* noSelection_ = nullptr;
    ThemeBuilderEditor* editor_ = nullptr;
};

}  // namespace mevo
