/*
 * Runs a pane with a bar on top (sub-section picker, theme picker, save controls) and a stack
 * below that shows the PLU list, a theme editor section or a placeholder. What is shown follows
 * from subSection_ and the theme model: showEntries() redraws the bar from both and ends in
 * showContent(), which picks the page. Model signals, the theme picker and showSubSection() all
 * lead there. When the pane appears, it refreshes the themes, selects one if none is selected, and
 * then reads the packages if the traits ask for it then.
 */
#include "ui/products/ProductPane.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "services/catalog/CatalogService.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ThenWhileAlive.h"
#include "ui/products/PluListForm.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/ThemePickerBox.h"
#include "ui/themebuilder/ThemeReportAlert.h"
#include "ui/themebuilder/ThemeSaveControls.h"
#include "ui/themebuilder/ThemeSwitch.h"
#include "ui/themebuilder/editor/EditorHostInputs.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

ProductPane::ProductPane(const PaneContext& context, const ProductPaneTraits& traits, QWidget* parent,
                         ProductPaneTimings timings)
    : QWidget(parent), context_(context), traits_(traits) {
    setObjectName(traits.objectName);
    // The model is made before the bar, because buildBar() passes it to the save controls by
    // reference.
    model_ = new ThemeBuilderViewModel(context_.services.themes, context_.services.catalog, nullptr, *context_.tasks,
                                       timings.themeSaved, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBar());
    layout->addWidget(horizontalDivider(this));
    content_ = new QStackedWidget(this);
    content_->setObjectName("productContent");
    listForm_ = new PluListForm(context_, traits.list, timings.listSaved, content_);
    content_->addWidget(listForm_);
    noThemes_ = new ContentUnavailable("paintpalette", tr("No themes yet"),
                                       tr("Create themes in Styles and Theming \u2192 Themes & Schedules."), content_);
    noThemes_->setObjectName("noThemes");
    content_->addWidget(noThemes_);
    noSelection_ = new ContentUnavailable(traits.noSelectionSymbol, tr("Select a theme above"), QString(), content_);
    noSelection_->setObjectName("noThemeSelected");
    content_->addWidget(noSelection_);
    layout->addWidget(content_, 1);

    showThemeErrors(*model_, *context_.dialogs, this);
    connect(model_, &ThemeBuilderViewModel::entriesChanged, this, &ProductPane::showEntries);
    connect(model_, &ThemeBuilderViewModel::selectedNameChanged, this, &ProductPane::showEntries);
    // This comes last because it uses the picker, the theme box and the pages built above.
    // chooseSubSection(0) would not do: it returns at once, as subSection_ is already 0.
    showSubSection(0);
}

// Left to itself, Qt would delete the children in the order they were added, the model first. It
// is not a widget, so this search passes it by and it goes after the views.
ProductPane::~ProductPane() {
    // The views first: they call the model until they are gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QWidget* ProductPane::buildBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("productBar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);

    // Each option's tag is its index as text: "Add-ons" in the add-ons pane has the tag "1", which
    // `chosen` hands back and toInt() turns into 1 again.
    std::vector<themebuilder::ScopeOption> options;
    for (std::size_t index = 0; index < traits_.subSections.size(); ++index) {
        options.push_back({traits_.subSections[index].label, std::to_string(index)});
    }
    picker_ = new SegmentedPicker(options, bar);
    picker_->setObjectName("subSectionPicker");
    picker_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    row->addWidget(picker_);

    themes_ = themePickerBox(tr("Theme:"), bar);
    row->addWidget(themes_);
    row->addStretch(1);

    toolbar_ = new ThemeSaveControls(*model_, bar);
    toolbar_->setObjectName("themeToolbar");
    row->addWidget(toolbar_);

    connect(picker_, &SegmentedPicker::chosen, this, [this](const QString& tag) { chooseSubSection(tag.toInt()); });
    // `activated` is sent for the user's own pick only, so refilling the box in showEntries()
    // never selects a theme.
    connect(themes_, &QComboBox::activated, this, [this](int index) {
        const std::string name = themes_->itemData(index).toString().toStdString();
        // No question: the picked theme replaces the draft, unsaved edits and all.
        if (!name.empty() && name != model_->selectedName()) model_->select(name);
        // Sets the box to the model's selected theme again, whether or not the pick has changed it
        // yet.
        showEntries();
    });
    return bar;
}

// The index is not checked here; chooseSubSection() lets only valid ones through.
bool ProductPane::isListSubSection(int index) const { return !traits_.subSections[index].editorSection; }

bool ProductPane::themeBarShown() const { return traits_.themeBarOnList || !isListSubSection(subSection_); }

void ProductPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the dock is no new appearance of the pane.
    if (!event->spontaneous()) loadOnAppear();
}

// The steps run in a chain: refresh, then a selection if one is needed, then the packages.
void ProductPane::loadOnAppear() {
    thenWhileAlive(model_->refresh(), this, [this] {
        const auto then = [this] {
            if (traits_.packagesOnAppear) loadPackages();
        };
        // The refresh may have selected a theme already; its edits stay then.
        std::optional<std::string> name;
        // The active theme is preferred, then the first entry. With neither, the chain goes
        // straight on to the packages.
        if (!model_->selectedName()) {
            name = model_->activeName();
            if (!name && !model_->entries().empty()) name = model_->entries().front().name;
        }
        if (name) {
            thenWhileAlive(model_->select(*name), this, then);
        } else {
            then();
        }
    });
}

void ProductPane::loadPackages() {
    const auto catalog = context_.services.catalog;
    // Without a catalog the list form simply keeps the packages it has.
    if (!catalog) return;
    // Only the newest read lands; none once the pane is gone.
    context_.tasks->runLatest(
        this, packagesGeneration_, [catalog] { return catalog->packages(); },
        [this](std::vector<PackageInfo> packages) { listForm_->setPackages(std::move(packages)); });
}

void ProductPane::chooseSubSection(int index) {
    // An index that is out of range or already shown is dropped before any question is asked.
    if (index < 0 || index >= static_cast<int>(traits_.subSections.size()) || index == subSection_) return;
    // While the question is open the shown sub-section stays the picked one.
    picker_->setValue(std::to_string(subSection_));
    // The sub-section being left decides. In the add-ons pane, leaving Fleet asks nothing while
    // leaving Nudge does; in the packages pane every change asks if there are unsaved edits.
    if (traits_.themeBarOnList || !isListSubSection(subSection_)) {
        const DiscardQuestion question{
            tr("Discard unsaved changes?"),
            tr("You have unsaved edits to \"%1\".").arg(text(model_->savedDisplayName()))};
        if (!confirmDiscard(*model_, *context_.dialogs, this, model_->hasUnsavedChanges(), question)) return;
    }
    showSubSection(index);
}

void ProductPane::showSubSection(int index) {
    subSection_ = index;
    picker_->setValue(std::to_string(index));
    // In the packages pane this reads the catalog again each time Digital Info (index 2) is
    // opened.
    if (isListSubSection(index) && !traits_.packagesOnAppear) loadPackages();
    showEntries();
}

void ProductPane::showEntries() {
    {
        // clear() and addItem() change the current index, so the box is kept quiet while it is
        // refilled.
        const QSignalBlocker quiet(themes_);
        themes_->clear();
        for (const auto& entry : model_->entries()) themes_->addItem(text(entry.displayName), text(entry.name));
        // If the selected name is not among the entries, findData() returns -1, which leaves the
        // box with no current item.
        themes_->setCurrentIndex(themes_->findData(text(model_->selectedName().value_or(""))));
    }
    themes_->setVisible(themeBarShown() && !model_->entries().empty());
    toolbar_->setShown(themeBarShown());
    showContent();
}

// The order of the checks matters: the list needs no theme, so it comes first, and the editor is
// reached only with entries and a selection in place.
void ProductPane::showContent() {
    if (isListSubSection(subSection_)) {
        content_->setCurrentWidget(listForm_);
        return;
    }
    if (model_->entries().empty()) {
        content_->setCurrentWidget(noThemes_);
        return;
    }
    if (!model_->selectedName()) {
        content_->setCurrentWidget(noSelection_);
        return;
    }
    // Dereferencing is valid because list sub-sections, the ones with no editor section, have
    // returned above.
    const ThemeBuilderSection section = *traits_.subSections[subSection_].editorSection;
    // The editor is built when first needed and then reused; later calls only switch its section.
    if (!editor_) {
        auto inputs = editorInputs(context_, *model_, section);
        inputs.showPackageGraphics = traits_.showPackageGraphics;
        editor_ = new ThemeBuilderEditor(std::move(inputs), ThemeBuilderEditor::startState(*context_.services.settings),
                                         content_);
        content_->addWidget(editor_);
    }
    editor_->setSection(section);
    content_->setCurrentWidget(editor_);
}

}  // namespace mevo
