/*
 * Edits the offer made just before checkout: which package it names and how it is worded. The mode
 * in the draft decides between one package for the whole account and one row per package, and
 * refresh shows the matching half. The three text fields are bound to the draft directly, so
 * refresh leaves them alone. The package rows are built inside refresh, since they depend on the
 * packages the model has at that time, and their pickers are filled in a separate pass.
 */
#include "ui/themebuilder/editor/NudgeSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "models/themebuilder/DraftBindings.h"
#include "models/themebuilder/PackageChoices.h"
#include "models/themebuilder/PackageSectionEdits.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;
using parts::column;
// The one mode that refresh tests for; any other value in the draft shows the account-wide picker.
constexpr const char* kPerPackage = "perPackage";

}  // namespace

NudgeSection::NudgeSection(ThemeBuilderEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("NudgeSection");
    auto& model = editor_.model();
    auto* layout = column(this, 10);
    // Shown in place of content_ when there are no packages to make rows from; refresh makes
    // exactly one of the two visible.
    empty_ = parts::noPackagesLine(this);
    layout->addWidget(empty_);
    content_ = new QWidget(this);
    auto* items = column(content_, 10);
    items->addWidget(parts::helpLine(
        tr("Right before checkout, if the nudge package isn't in the cart, the kiosk shows one focused offer for it "
           "(e.g. \"Most families select \u2014 6 Digital Downloads $19.95\")."),
        content_));
    scope_ = new SegmentedPicker(
        themebuilder::scopePickerOptions({"Per package", kPerPackage}, {"Account-wide", ""}), content_);
    scope_->setObjectName("nudgeScopePicker");
    scope_->setMaximumWidth(320);
    items->addWidget(scope_);

    perPackage_ = new QWidget(content_);
    rows_ = column(perPackage_, 4);
    // Stays at index 0 of rows_ for good. The package rows come after it, so refresh counts them
    // from 1.
    rows_->addWidget(parts::helpLine(tr("The priority package in the cart decides which nudge shows. Any package can "
                                        "be nudged \u2014 even ones hidden from the package screen."),
                                     perPackage_));
    items->addWidget(perPackage_);

    accountPicker_ = new QComboBox(content_);
    accountPicker_->setObjectName("nudgePackagePicker");
    accountPicker_->setMaximumWidth(300);
    accountRow_ = parts::labelledRow(tr("Nudge package"), accountPicker_, content_, false);
    items->addWidget(accountRow_);

    auto* headline = new QLineEdit(content_);
    headline->setObjectName("nudgeHeadlineField");
    headline->setPlaceholderText(tr("Most families select"));
    bindDraftTextField(headline, model, &Theme::checkoutNudgeText);
    items->addWidget(parts::labelledRow(tr("Headline"), headline, content_));
    auto* subheading = new QLineEdit(content_);
    subheading->setObjectName("nudgeSubheadingField");
    subheading->setPlaceholderText(tr("Add it now \u2014 no re-entry line later!"));
    bindDraftTextField(subheading, model, &Theme::checkoutNudgeSubtext);
    items->addWidget(parts::labelledRow(tr("Subheading"), subheading, content_));
    auto* copy = new QPlainTextEdit(content_);
    copy->setObjectName("nudgeCopyField");
    copy->setPlaceholderText(tr("e.g. Relive tonight forever \u2014 every download includes a print release."));
    bindDraftTextEdit(copy, model, &Theme::checkoutNudgeBody);
    items->addWidget(parts::labelledRow(tr("Marketing copy"), copy, content_));
    layout->addWidget(content_);

    connect(scope_, &SegmentedPicker::chosen, this, [this](const QString& tag) {
        // Writes the mode only. The nudges chosen for the other mode stay in the draft and are
        // shown again when staff switch back.
        editor_.changeDraft(
            [&](Theme& draft) { themebuilder::writePickerValue(draft, &Theme::nudgeMode, tag.toStdString()); });
    });
    // A combo box sends activated only when the user picks an entry, not when code changes its
    // index, so refresh can refill the picker without blocking signals.
    connect(accountPicker_, &QComboBox::activated, this, [this](int index) {
        const std::string plu = accountPicker_->itemData(index).toString().toStdString();
        editor_.changeDraft([&](Theme& draft) { themebuilder::setCheckoutNudgePlu(draft, plu); });
    });
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &NudgeSection::refresh);
    connect(&model, &ThemeBuilderViewModel::availablePackagesChanged, this, &NudgeSection::refresh);
    // Makes the first set of rows and selects the current choices, so it has to follow the
    // creation of all the widgets it touches.
    refresh();
}

void NudgeSection::refresh() {
    const Theme& draft = editor_.model().draft();
    // Two lists with different jobs: all supplies the entries of the pickers, while ordered
    // decides which rows exist and whether the section has anything to show.
    const auto all = parts::choices(editor_);
    const auto ordered = parts::orderedChoices(editor_);
    empty_->setVisible(ordered.empty());
    content_->setVisible(!ordered.empty());
    const std::string mode = themebuilder::shownText(draft, &Theme::nudgeMode);
    scope_->setValue(mode);
    const bool perPackage = mode == kPerPackage;
    perPackage_->setVisible(perPackage);
    // Hides the whole row, label included, not just the picker inside it.
    accountRow_->setVisible(!perPackage);
    parts::showPackagePicker(accountPicker_, tr("None \u2014 no nudge"), all, draft.checkoutNudgePlu.value_or(""));

    // The 1 keeps the help line at the top out of the rebuild. The function given here only builds
    // a row and connects its picker, leaving the entries out; the loop below fills them on every
    // refresh, so rows that are kept also get current choices.
    parts::rebuildRowsIfChanged(rows_, 1, rowIds_, ordered, [this](const PackageInfo& choice) {
        auto* row = new QWidget(perPackage_);
        row->setObjectName("PackageNudgeRow");
        row->setProperty("plu", QString::fromStdString(choice.id()));
        auto* lines = column(row, 6);
        lines->setContentsMargins(0, 4, 0, 4);
        lines->addWidget(parts::rowHeading(choice, row));
        auto* line = new QWidget(row);
        auto* pickerRow = new QHBoxLayout(line);
        pickerRow->setContentsMargins(0, 0, 0, 0);
        pickerRow->setSpacing(8);
        pickerRow->addWidget(parts::columnLabel(tr("Nudge with:"), 130, line));
        auto* picker = new QComboBox(line);
        picker->setObjectName("packageNudgePicker");
        picker->setMaximumWidth(280);
        nameComboBox(*picker, tr("Nudge with:"));
        pickerRow->addWidget(picker);
        pickerRow->addStretch(1);
        lines->addWidget(line);
        lines->addWidget(horizontalDivider(row));
        // Copied for the handler, because choice refers to an element of a list that is local to
        // refresh and gone by the time someone uses the picker.
        const std::string package = choice.pluCode;
        // The picker is the sender of this signal, so the captured pointer is valid whenever the
        // handler runs.
        connect(picker, &QComboBox::activated, this, [this, picker, package](int index) {
            const std::string plu = picker->itemData(index).toString().toStdString();
            editor_.changeDraft([&](Theme& draft) { themebuilder::setPackageNudge(draft, package, plu); });
        });
        rows_->addWidget(row);
    });
    // Runs in both modes, so the rows already show the draft's choices when staff switch to them.
    for (std::size_t index = 0; index < ordered.size(); ++index) {
        const std::string& package = ordered[index].pluCode;
        // The help line shifts the rows by one: ordered[0] is at layout index 1, ordered[1] at
        // index 2. This holds only while each package adds a single widget to rows_, in the order
        // of the list, and each row contains one combo box, since findChild returns just one.
        auto* picker = rows_->itemAt(static_cast<int>(index) + 1)->widget()->findChild<QComboBox*>();
        // A package is left out of its own picker, so it cannot be chosen as its own nudge.
        parts::showPackagePicker(picker, tr("None"), parts::without(all, package),
                                 themebuilder::packageNudge(draft, package));
    }
}

// Returned as a plain QWidget owned by the parent; the section updates itself from the model's
// signals, so the caller need not refresh it.
QWidget* nudgeSection(ThemeBuilderEditor& editor, QWidget* parent) { return new NudgeSection(editor, parent); }

}  // namespace mevo
