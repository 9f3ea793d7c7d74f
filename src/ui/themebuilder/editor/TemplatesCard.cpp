/*
 * Builds the Edit Photo options and keeps them in step with the draft in both directions. The
 * controls write their choices to the draft, and draftChanged brings the stored values back
 * through refresh(), which also decides which picker rows show. Folder names take another path: a
 * background listing puts them in the editor's state, and the show methods fill the pickers from
 * there together with the stored choice. Since that state belongs to the editor, a newly built
 * card can show earlier names before its own listing arrives.
 */
#include "ui/themebuilder/editor/TemplatesCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "models/themebuilder/ScreensFlowEdits.h"
#include "server/ServiceSet.h"
#include "services/catalog/PreviewTemplateListing.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"
#include "ui/themebuilder/editor/FlowSectionWidgets.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/PresentationWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

using Names = std::vector<std::string>;

QComboBox* popUp(const char* name, QWidget* parent) {
    auto* picker = new QComboBox(parent);
    picker->setObjectName(name);
    picker->setMaximumWidth(240);
    return picker;
}

// The empty choice and `names`, each shown as itself, with `stored` selected. Never signals.
void fillPicker(QComboBox* picker, const QString& noneTitle, const Names& names, const std::string& stored) {
    // The list is flat, each title followed by its value: names A and B give the none title, "",
    // A, A, B, B.
    QStringList items{noneTitle, QString()};
    for (const auto& name : names) items << QString::fromStdString(name) << QString::fromStdString(name);
    presentation::showPickerItems(picker, items, stored);
}

}  // namespace

TemplatesCard::TemplatesCard(ThemeBuilderEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("TemplatesCard");
    auto& model = editor_.model();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* enhance = flow_section::toggle(
        tr("Show auto-enhance toggle"),
        tr("Show or hide the AUTO ENHANCE toggle on this theme's Edit Photo step. Kiosk Profile \u2192 Auto-enhance "
           "controls whether the feature is allowed fleet-wide and its default state; this switch controls whether "
           "the toggle is visible to customers in this theme at all."),
        this);
    enhance->setObjectName("autoEnhanceToggle");
    bindOnWhenAbsentToggle(enhance, model, &Theme::autoEnhanceEnabled);
    layout->addWidget(enhance);
    layout->addWidget(horizontalDivider(this));

    switching_ = flow_section::toggle(
        tr("Enable template switching"),
        tr("Show a template-switching toggle on the Edit Photo step. Enable when this theme uses logo template pairs "
           "and you want customers to toggle between them."),
        this);
    switching_->setObjectName("templateSwitchingToggle");
    layout->addWidget(switching_);

    category_ = popUp("defaultCategoryPicker", this);
    categoryRow_ = package_section::labelledRow(tr("Default category"), category_, this, false);
    layout->addWidget(categoryRow_);
    template_ = popUp("defaultTemplatePicker", this);
    templateRow_ = package_section::labelledRow(tr("Default template"), template_, this, false);
    layout->addWidget(templateRow_);
    // A template choice only needs storing, so the shared binding does it; a category choice must
    // also start a listing and has its own handler below.
    bindDraftPicker(template_, model, &Theme::defaultTemplate);

    // Writes only the draft; the picker rows appear or vanish when draftChanged runs refresh().
    connect(switching_, &QCheckBox::toggled, this, [this](bool on) {
        editor_.changeDraft([on](Theme& draft) { themebuilder::setTemplateSwitching(draft, on); });
    });
    connect(category_, &QComboBox::activated, this, [this](int index) {
        // The item's value is read, not its text: the empty choice shows a translated title but
        // carries "".
        const std::string chosen = category_->itemData(index).toString().toStdString();
        // Comes before the draft change: listedCategory_ then already names the choice, so the
        // draftChanged handler does not list it a second time once it is stored.
        loadTemplates(chosen);
        editor_.changeDraft([&chosen](Theme& draft) { themebuilder::chooseTemplateCategory(draft, chosen); });
    });
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, [this] {
        // A discard or another theme's draft: the template list follows the stored category.
        const std::string stored = editor_.model().draft().defaultTemplateCategory.value_or("");
        if (listedCategory_ != stored) loadTemplates(stored);
        refresh();
    });
    connect(&model, &ThemeBuilderViewModel::selectedNameChanged, this, [this] {
        // An empty optional differs from any stored string, "" included, so the next draftChanged
        // lists again even if both themes store the same category, unless loadCategories() has
        // already done so.
        listedCategory_.reset();
        loadCategories();
    });
    // Shows what the draft and the editor's state already hold; the listings started next replace
    // the names when they arrive.
    refresh();
    loadCategories();
}

// Starts the category listing, then the template listing for the stored category. Each has its own
// generation, so a new run of one does not supersede the other. Without settings or a task runner
// the category names stay as they are, while loadTemplates() empties its list.
void TemplatesCard::loadCategories() {
    auto settings = editor_.inputs().settings;
    auto grants = editor_.inputs().services.bookmarks;
    if (settings && editor_.inputs().tasks) {
        // The work captures the shared settings by value and does not touch the card; the editor's
        // state and the picker are written only in the second callback.
        editor_.inputs().tasks->runLatest(
            this, categoriesRun_,
            [settings, grants] { return PreviewTemplateListing::categories(*settings, grants.get()); },
            [this](Names names) {
                editor_.state().previewCategories = std::move(names);
                showCategories();
            });
    }
    const std::string stored = editor_.model().draft().defaultTemplateCategory.value_or("");
    if (!stored.empty()) loadTemplates(stored);
}

void TemplatesCard::loadTemplates(const std::string& category) {
    // Recorded when the listing is asked for, not when it arrives, so draft changes in between do
    // not start it again.
    listedCategory_ = category;
    auto settings = editor_.inputs().settings;
    if (category.empty() || !settings || !editor_.inputs().tasks) {
        // Also drops a listing still running for an earlier category.
        templatesRun_.next();
        editor_.state().previewTemplatesForCategory.clear();
        showTemplates();
        return;
    }
    auto grants = editor_.inputs().services.bookmarks;
    editor_.inputs().tasks->runLatest(
        this, templatesRun_,
        [settings, grants, category] { return PreviewTemplateListing::templates(*settings, grants.get(), category); },
        [this](Names names) {
            editor_.state().previewTemplatesForCategory = std::move(names);
            showTemplates();
        });
}

void TemplatesCard::refresh() {
    const Theme& draft = editor_.model().draft();
    {
        // Without the blocker setChecked() would emit toggled, and its handler would write back to
        // the draft that is only being shown here.
        const QSignalBlocker quiet(switching_);
        switching_->setChecked(draft.templateSwitchingEnabled.value_or(false));
    }
    // With switching off or absent both rows hide; with it on and no category only the category
    // row shows; with it on and a category stored both show.
    const bool switching = switching_->isChecked();
    categoryRow_->setVisible(switching);
    templateRow_->setVisible(switching && !draft.defaultTemplateCategory.value_or("").empty());
    showCategories();
    showTemplates();
}

// Runs on draft changes as well as when a listing arrives, so the selection is taken from the
// draft either way.
void TemplatesCard::showCategories() {
    fillPicker(category_, tr("None"), editor_.state().previewCategories,
               editor_.model().draft().defaultTemplateCategory.value_or(""));
}

void TemplatesCard::showTemplates() {
    fillPicker(template_, tr("None (use first)"), editor_.state().previewTemplatesForCategory,
               editor_.model().draft().defaultTemplate.value_or(""));
}

}  // namespace mevo
