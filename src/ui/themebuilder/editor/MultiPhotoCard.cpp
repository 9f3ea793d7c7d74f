/*
 * Edits the part of the theme draft that governs photo codes with several images. The purchase
 * rule is bound to the draft directly, while the menu picker and the free prints box send their
 * changes through changeDraft. The other direction is refresh, which copies the draft into the
 * widgets; it also runs when the available packages change, because the menu is built from them.
 */
#include "ui/themebuilder/editor/MultiPhotoCard.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "models/themebuilder/PackageSectionEdits.h"
#include "models/themebuilder/ScreensFlowEdits.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"
#include "ui/themebuilder/editor/FlowSectionWidgets.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {

MultiPhotoCard::MultiPhotoCard(ThemeBuilderEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("MultiPhotoCard");
    auto& model = editor_.model();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(package_section::helpLine(
        tr("When a photo code returns several images, the kiosk shows a large gallery with hearts so the customer can "
           "favorite photos, then flips between them on the package screen."),
        this));

    rule_ = new QComboBox(this);
    rule_->setObjectName("purchaseRulePicker");
    rule_->setMaximumWidth(320);
    for (const auto& option : themebuilder::multiPhotoModeOptions()) {
        // The translated title is for display only. The untranslated tag travels as item data, so
        // the stored rule does not depend on the interface language.
        rule_->addItem(translatedTitle(option.title), QString::fromStdString(option.tag));
    }
    // Comes after the loop, so the binding finds the entries already in place.
    bindDraftPicker(rule_, model, &Theme::multiPhotoMode);
    layout->addWidget(package_section::labelledRow(tr("Purchase rule"), rule_, this, false));

    // The menu and its help line share one container, so refresh can show or hide them with a
    // single call.
    alaCarte_ = new QWidget(this);
    auto* alaCarteLines = new QVBoxLayout(alaCarte_);
    alaCarteLines->setContentsMargins(0, 0, 0, 0);
    alaCarteLines->setSpacing(10);
    menu_ = new PackageListPicker(tr("\u00c0 la carte menu"), alaCarte_);
    menu_->setObjectName("alaCartePicker");
    alaCarteLines->addWidget(menu_);
    alaCarteLines->addWidget(flow_section::inset(
        package_section::helpLine(tr("Offered for each additional favorited photo after the first photo's package is "
                                     "chosen."),
                                  alaCarte_),
        alaCarte_));
    layout->addWidget(alaCarte_);

    freePrints_ = new QSpinBox(this);
    freePrints_->setObjectName("freePrintsStepper");
    // Limits what can be entered, so the handler below passes on values from 1 to kMaxFreePrints.
    freePrints_->setRange(1, themebuilder::kMaxFreePrints);
    freePrints_->setSuffix(tr(" per photo code"));
    freePrints_->setMaximumWidth(240);
    layout->addWidget(package_section::labelledRow(tr("Free prints"), freePrints_, this, false));
    layout->addWidget(flow_section::inset(
        package_section::helpLine(tr("Caps the decline quick-print. Beyond this, staff use operator mode."), this), this));

    connect(menu_, &PackageListPicker::addRequested, this, [this](const QString& plu) {
        // Converted while being captured, so the edit holds its own copy of the PLU rather than a
        // reference to the signal's argument.
        editor_.changeDraft([plu = plu.toStdString()](Theme& draft) { themebuilder::addAlaCartePlu(draft, plu); });
    });
    connect(menu_, &PackageListPicker::removeRequested, this, [this](const QString& plu) {
        editor_.changeDraft([plu = plu.toStdString()](Theme& draft) { themebuilder::removeAlaCartePlu(draft, plu); });
    });
    // Sent for typed, stepped and programmatic changes alike, which is why refresh has to block
    // it.
    connect(freePrints_, &QSpinBox::valueChanged, this, [this](int limit) {
        editor_.changeDraft([limit](Theme& draft) { themebuilder::setFreePrintLimit(draft, limit); });
    });
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &MultiPhotoCard::refresh);
    connect(&model, &ThemeBuilderViewModel::availablePackagesChanged, this, &MultiPhotoCard::refresh);
    refresh();
}

// A draft without an à la carte list is shown as an empty menu. The entries are set even while the
// menu is hidden, so it is up to date as soon as the rule makes it visible.
void MultiPhotoCard::refresh() {
    const Theme& draft = editor_.model().draft();
    alaCarte_->setVisible(draft.multiPhotoMode == themebuilder::kAlaCarte);
    const auto& packages = editor_.model().availablePackages();
    // Only packages with a PLU: an empty one would be stored and sent to the kiosks.
    menu_->setEntries(draft.alaCartePlus.value_or(Theme::Strings{}), themebuilder::packagesWithPlu(packages),
                      std::nullopt, packages);
    // Without the blocker, a differing value would emit valueChanged and be written to the draft,
    // so merely showing a limit could count as an edit.
    const QSignalBlocker quiet(freePrints_);
    freePrints_->setValue(themebuilder::freePrintLimitShown(draft));
}

}  // namespace mevo
