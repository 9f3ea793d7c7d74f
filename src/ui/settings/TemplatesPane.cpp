/*
 * Lets staff set the fleet's default template category, template and hide switch in a form backed
 * by the ConfigurationModel. A pick is written to the model, and the model's fieldChanged signal
 * redraws the pickers from it, so the model and not the widgets holds the choice. The names on
 * offer come from background listings kept in categories_ and templates_. Each of the two listings
 * has its own generation, so a newer run replaces an older one of its kind without disturbing the
 * other.
 */
#include "ui/settings/TemplatesPane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

#include "services/catalog/PreviewTemplateListing.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/PaneWidgets.h"
#include "ui/settings/ProfileControls.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

using Fields = ConfigurationModel::Fields;
using Names = std::vector<std::string>;
constexpr int kPickerWidth = 260;

// The form in which a template is stored in the model: category "Party" and file "a.png" give
// "Preview Templates/Party/a.png".
QString templateValue(const std::string& category, const std::string& file) {
    return QString::fromStdString("Preview Templates/" + category + "/" + file);
}

// Selects the choice whose value is `value`, or none when no choice has it.
void select(QComboBox* picker, const std::string& value) {
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(picker->findData(QString::fromStdString(value)));
}

}  // namespace

TemplatesPane::TemplatesPane(const SettingsPaneContext& context, QWidget* parent) : QScrollArea(parent), context_(context) {
    auto& model = *context_.model;
    const auto column = paneColumn(*this, "TemplatesPane");

    form_ = formSection(tr("Templates"), column);
    category_ = new QComboBox(form_->parentWidget());
    category_->setObjectName("categoryPicker");
    category_->setFixedWidth(kPickerWidth);
    nameComboBox(*category_, tr("Show only this category:"));
    form_->addRow(tr("Show only this category:"), category_);
    template_ = new QComboBox(form_->parentWidget());
    template_->setObjectName("templatePicker");
    template_->setFixedWidth(kPickerWidth);
    nameComboBox(*template_, tr("Pre-select this template:"));
    form_->addRow(tr("Pre-select this template:"), template_);
    addSwitch(form_, tr("Hide all other templates"), "hideOtherTemplatesSwitch", model, "fleetHideOtherTemplates",
              &Fields::fleetHideOtherTemplates);
    captionSection("templatesNote",
                   tr("These are fleet-wide defaults. Any kiosk can override them locally on the Devices page."), column);
    finishPaneColumn(*this, column);

    // Both lists are still empty here, so a saved category or template has no row yet and its
    // picker shows no choice until paneShown() has listed the names.
    showCategories();
    showTemplates();
    // activated comes only from a pick by the user, so the refills and select() calls below never
    // write back to the model.
    connect(category_, &QComboBox::activated, this, &TemplatesPane::categoryPicked);
    connect(template_, &QComboBox::activated, this, [this](int index) {
        context_.model->set("fleetDefaultTemplate", &Fields::fleetDefaultTemplate,
                            template_->itemData(index).toString().toStdString());
    });
    // A category change redraws the templates too, because their stored values and the visibility
    // of their row depend on the category.
    connect(&model, &ConfigurationModel::fieldChanged, this, [this](const QString& name) {
        if (name == "fleetTemplateCategory") showCategories();
        if (name == "fleetTemplateCategory" || name == "fleetDefaultTemplate") showTemplates();
    });
}

void TemplatesPane::paneShown() {
    listCategories();
    const auto& category = context_.model->fields().fleetTemplateCategory;
    if (!category.empty()) listTemplates(category);
}

void TemplatesPane::listCategories() {
    const auto& services = context_.context->services;
    auto settings = services.settings;
    if (!settings || !context_.context->tasks) return;
    // The work runs off the UI thread, so it captures its own copies of the services and leaves
    // the pane alone; only the second function touches members and widgets.
    context_.context->tasks->runLatest(
        this, categoriesRun_,
        [settings, grants = services.bookmarks] { return PreviewTemplateListing::categories(*settings, grants.get()); },
        [this](Names names) {
            categories_ = std::move(names);
            showCategories();
        });
}

void TemplatesPane::listTemplates(const std::string& category) {
    const auto& services = context_.context->services;
    auto settings = services.settings;
    if (category.empty() || !settings || !context_.context->tasks) {
        // Also drops a listing still running for an earlier category.
        templatesRun_.next();
        templates_.clear();
        showTemplates();
        return;
    }
    // The category is captured by value, so the listing keeps the one it was started for even if
    // staff pick another meanwhile.
    context_.context->tasks->runLatest(
        this, templatesRun_,
        [settings, grants = services.bookmarks, category] {
            return PreviewTemplateListing::templates(*settings, grants.get(), category);
        },
        [this](Names names) {
            templates_ = std::move(names);
            showTemplates();
        });
}

void TemplatesPane::categoryPicked(int index) {
    auto& model = *context_.model;
    const auto picked = category_->itemData(index).toString().toStdString();
    // Picking the current category again must stop here, or the lines below would erase its
    // pre-selected template.
    if (picked == model.fields().fleetTemplateCategory) return;
    // Emptied before the category changes: showTemplates() builds values from the model's
    // category, so a leftover "a.png" of "Party" would be offered as "Preview
    // Templates/Wedding/a.png".
    templates_.clear();
    // The pre-selection belonged to the category left, also when staff come back to it.
    model.set("fleetDefaultTemplate", &Fields::fleetDefaultTemplate, std::string());
    model.set("fleetTemplateCategory", &Fields::fleetTemplateCategory, picked);
    listTemplates(picked);
}

void TemplatesPane::showCategories() {
    {
        // Blocked because clearing and refilling move the current index; select() then restores
        // the choice from the model.
        const QSignalBlocker quiet(category_);
        category_->clear();
        category_->addItem(tr("All categories"), QString());
        for (const auto& name : categories_) textTaggedWithItself(category_, QString::fromStdString(name));
    }
    select(category_, context_.model->fields().fleetTemplateCategory);
}

void TemplatesPane::showTemplates() {
    const auto& fields = context_.model->fields();
    {
        const QSignalBlocker quiet(template_);
        template_->clear();
        template_->addItem(tr("None (use first)"), QString());
        for (const auto& file : templates_) {
            template_->addItem(QString::fromStdString(file), templateValue(fields.fleetTemplateCategory, file));
        }
    }
    select(template_, fields.fleetDefaultTemplate);
    // With all categories shown there is no single folder to choose from, so the template row is
    // hidden.
    form_->setRowVisible(template_, !fields.fleetTemplateCategory.empty());
}

}  // namespace mevo
