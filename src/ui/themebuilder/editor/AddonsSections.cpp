/*
 * Builds two editor sections: one for the screen of add-ons between package selection and
 * checkout, one for the suggestions offered in a modal. Both hand their package lists to a
 * ScopedPackageLists, configured with the Theme members to show and the functions that change
 * them. The sections themselves decide between those lists and a notice that there are no
 * packages, and they decide again whenever the draft or the available packages change.
 */
#include "ui/themebuilder/editor/AddonsSections.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "models/themebuilder/PackageSectionEdits.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ScopedPackageLists.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;

// Constructing the layout on the widget also installs it. A widget can have just one layout, so
// call this once for each.
QVBoxLayout* sectionColumn(QWidget* section) {
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    return layout;
}

// The placeholder is a hint and is not written to the draft here; the binding connects the field
// to the given member.
QLineEdit* draftField(const char* name, const QString& placeholder, ThemeBuilderViewModel& model,
                      themebuilder::DraftTextField member, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    bindDraftTextField(field, model, member);
    return field;
}

QCheckBox* draftToggle(const char* name, const QString& title, ThemeBuilderViewModel& model,
                       std::optional<bool> Theme::*member, QWidget* parent) {
    auto* toggle = new QCheckBox(title, parent);
    toggle->setObjectName(name);
    bindOnWhenAbsentToggle(toggle, model, member);
    return toggle;
}

}  // namespace

AddonsSection::AddonsSection(ThemeBuilderEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("AddonsSection");
    auto& model = editor_.model();
    auto* layout = sectionColumn(this);
    layout->addWidget(draftToggle("showAddonsScreenToggle", tr("Show a \"You may also like\" screen"), model,
                                  &Theme::showAddonsScreen, this));
    layout->addWidget(parts::helpLine(
        tr("Shown between package selection and checkout. Each suggestion renders as a live preview of the "
           "customer's photo inside that add-on. The screen also skips itself when nothing matches the customer's "
           "picks."),
        this));
    layout->addWidget(parts::labelledRow(
        tr("Screen title"),
        draftField("addonsTitleField", tr("You may also like"), model, &Theme::addonsScreenTitle, this), this));
    layout->addWidget(parts::labelledRow(tr("Subheading"),
                                         draftField("addonsSubtitleField", tr("Tap an item to add it to your order."),
                                                    model, &Theme::addonsScreenSubtitle, this),
                                         this));
    // Stays outside the part that refresh hides, like the title and subheading fields, so the
    // screen's own settings can be edited even without packages.
    layout->addWidget(draftToggle("showDeclineToggle", tr("Show the decline button on this screen"), model,
                                  &Theme::showDeclineOnAddons, this));
    // This notice and the lists below take turns: refresh shows exactly one of them.
    empty_ = parts::noPackagesLine(this);
    layout->addWidget(empty_);
    // The entries are matched by position: two names, the Theme members for mode, account list and
    // per-package lists, then add and remove functions for the account and for a package, the
    // texts and the limit. Members and functions must belong together, or an edit would change a
    // different list from the one shown. There is no limit here, hence the nullopt.
    lists_ = new ScopedPackageLists(
        editor_,
        {"addonsScopePicker", "PackageAddonsRow", &Theme::addonsMode, &Theme::addonPlus, &Theme::packageAddons,
         themebuilder::addAccountAddon, themebuilder::removeAccountAddon, themebuilder::addPackageAddon,
         themebuilder::removePackageAddon, tr("Screen shows:"), tr("Also offer:"),
         tr("The screen unions the lists for everything in the customer's cart. Any package can be offered \u2014 "
            "even ones hidden from the package screen."),
         std::nullopt},
        this);
    layout->addWidget(lists_);
    // Both signals are needed, since the available packages can change while the draft stays the
    // same, and that alone can switch between notice and lists.
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &AddonsSection::refresh);
    connect(&model, &ThemeBuilderViewModel::availablePackagesChanged, this, &AddonsSection::refresh);
    // The signals report later changes only, so the first state has to be set here.
    refresh();
}

// Asks for the choices anew on each call instead of remembering them. While there are none, the
// hidden lists are not updated; they catch up on the first refresh that finds a package.
void AddonsSection::refresh() {
    const bool none = parts::orderedChoices(editor_).empty();
    empty_->setVisible(none);
    lists_->setVisible(!none);
    if (!none) lists_->refresh();
}

SuggestedAddonsSection::SuggestedAddonsSection(ThemeBuilderEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("SuggestedAddonsSection");
    auto* layout = sectionColumn(this);
    empty_ = parts::noPackagesLine(this);
    layout->addWidget(empty_);
    // Wraps the help text and the lists so that one setVisible hides both. The add-ons section
    // hides its lists alone, because its help and fields still matter without packages.
    content_ = new QWidget(this);
    auto* column = sectionColumn(content_);
    column->addWidget(parts::helpLine(tr("A focused offer of up to three items shown as a modal when the customer "
                                         "taps NEXT, each with a live preview of their photo."),
                                      content_));
    // Same order of entries as in AddonsSection, but with the suggestion members and functions,
    // and with kMaxSuggestedAddons as the limit in the last place.
    lists_ = new ScopedPackageLists(
        editor_,
        {"suggestedScopePicker", "SuggestedAddonsRow", &Theme::suggestedAddonsMode, &Theme::accountSuggestedAddons,
         &Theme::suggestedAddons, themebuilder::addAccountSuggestedAddon, themebuilder::removeAccountSuggestedAddon,
         themebuilder::addSuggestedAddon, themebuilder::removeSuggestedAddon, tr("Suggestions:"), tr("Suggests:"),
         tr("The priority package in the cart (first by display order) decides which list shows. Any package can "
            "be suggested \u2014 even ones hidden from the package screen."),
         themebuilder::kMaxSuggestedAddons},
        content_);
    column->addWidget(lists_);
    layout->addWidget(content_);
    connect(&editor_.model(), &ThemeBuilderViewModel::draftChanged, this, &SuggestedAddonsSection::refresh);
    connect(&editor_.model(), &ThemeBuilderViewModel::availablePackagesChanged, this,
            &SuggestedAddonsSection::refresh);
    refresh();
}

// The wrapper is what gets hidden, but the refresh goes to the lists inside it, since the help
// text never changes.
void SuggestedAddonsSection::refresh() {
    const bool none = parts::orderedChoices(editor_).empty();
    empty_->setVisible(none);
    content_->setVisible(!none);
    if (!none) lists_->refresh();
}

QWidget* addonsSection(ThemeBuilderEditor& editor, QWidget* parent) { return new AddonsSection(editor, parent); }
QWidget* suggestedAddonsSection(ThemeBuilderEditor& editor, QWidget* parent) {
    return new SuggestedAddonsSection(editor, parent);
}

}  // namespace mevo
