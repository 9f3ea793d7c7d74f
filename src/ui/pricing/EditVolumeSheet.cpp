/*
 * Builds the dialog that edits a volume discount, keeping each change in its own copy, volume_.
 * The name, PLU list and active switch write to the copy from their signals, while tier changes go
 * through addTier or a row's delete button and then redraw the list with showTiers. refresh
 * recomputes which buttons are enabled from the name and the two add fields. Saving passes the
 * copy to onSave_ and closes the sheet.
 */
#include "ui/pricing/EditVolumeSheet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/PluCodeList.h"
#include "models/PricingEdits.h"
#include "models/PricingInput.h"
#include "models/PricingTexts.h"
#include "platform/NumberText.h"
#include "ui/pricing/PricingWidgets.h"
#include "ui/pricing/SheetFrame.h"

namespace mevo {

using pricing_widgets::textLabel;

// The opening values are set before any signal is connected, so they do not write back into
// volume_. showTiers comes last because it needs the finished section and both buttons: it creates
// the row holder and then calls refresh.
EditVolumeSheet::EditVolumeSheet(VolumeDiscount volume, OnSave onSave, QWidget* parent)
    : QDialog(parent), volume_(std::move(volume)), onSave_(std::move(onSave)) {
    // The parameter has been moved from by now, so the title must be built from volume_.
    auto* layout = sheet_frame::begin(*this, "EditVolumeSheet", QString::fromStdString(pricing::volumeTitle(volume_)), &title_);

    auto* form = sheet_frame::formSection(*layout, tr("Volume Discount"), "volumeSection");
    auto* name = sheet_frame::textField(tr("e.g. Prints Volume Deal"), tr("Name"), "nameField", this);
    name->setText(QString::fromStdString(volume_.name));
    // The field and its hint share one container, so that they occupy a single form row beside the
    // label.
    auto* pluBlock = new QWidget(this);
    auto* pluLayout = new QVBoxLayout(pluBlock);
    pluLayout->setContentsMargins(0, 0, 0, 0);
    auto* pluCodes = sheet_frame::textField(tr("blank = all products"), tr("Applies to PLUs"), "pluCodesField", pluBlock);
    pluCodes->setText(QString::fromStdString(pluCodesText(volume_.applicablePluCodes)));
    pluLayout->addWidget(pluCodes);
    pluLayout->addWidget(textLabel(tr("Comma-separated PLU codes. Blank applies to all."), pluBlock,
                                   TextTone::secondary, true));
    auto* active = new QCheckBox(this);
    active->setObjectName("activeSwitch");
    active->setAccessibleName(tr("Active"));
    active->setChecked(volume_.isActive);
    form->addRow(tr("Name:"), name);
    form->addRow(tr("Applies to PLUs:"), pluBlock);
    form->addRow(tr("Active"), active);

    auto* tiers = new QGroupBox(tr("Tiers"), this);
    tiers->setObjectName("tiersSection");
    tiersSection_ = new QVBoxLayout(tiers);
    tiersSection_->addWidget(textLabel(tr("Each tier applies when the customer buys at least that quantity."), tiers,
                                       TextTone::secondary, true));
    noTiers_ = textLabel(tr("No tiers yet."), tiers, TextTone::secondary, true);
    noTiers_->setObjectName("noTiersCaption");
    // The explanation is at index 0 and this caption at index 1, with the add row after them.
    // showTiers inserts the rows at index 2, which places them between the caption and the add
    // row; the index must follow if this order changes.
    tiersSection_->addWidget(noTiers_);
    auto* addRow = new QHBoxLayout();
    newTierQty_ = sheet_frame::textField(tr("Min qty"), tr("Minimum quantity"), "newTierQty", tiers);
    newTierPercent_ = sheet_frame::textField(tr("% off"), tr("Percent off"), "newTierPercent", tiers);
    addTier_ = pricing_widgets::addButton(tr("Add Tier"), tiers);
    addTier_->setObjectName("addTierButton");
    addRow->addWidget(newTierQty_, 2);
    addRow->addWidget(textLabel(tr("or more \u2192"), tiers, TextTone::secondary));
    addRow->addWidget(newTierPercent_, 2);
    addRow->addWidget(textLabel(QStringLiteral("%"), tiers, TextTone::secondary));
    addRow->addWidget(addTier_);
    tiersSection_->addLayout(addRow);
    layout->addWidget(tiers);

    save_ = sheet_frame::buttonRow(*this, *layout, tr("Save"));
    // Found by the object name set in buttonRow, so this must run after that call and use the same
    // string.
    QPushButton* cancel = findChild<QPushButton*>("cancelButton");
    setMinimumWidth(480);

    // Keeps both titles equal to the name being typed, then lets refresh enable or disable Save.
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        volume_.name = text.toStdString();
        title_->setText(QString::fromStdString(pricing::volumeTitle(volume_)));
        setWindowTitle(title_->text());
        refresh();
    });
    // The list is parsed anew on each change, but the text is not written back, so the cursor and
    // half-typed commas are left alone. No refresh is needed because no button depends on the
    // codes.
    connect(pluCodes, &QLineEdit::textChanged, this,
            [this](const QString& text) { volume_.applicablePluCodes = pluCodesFromText(text.toStdString()); });
    connect(active, &QCheckBox::toggled, this, [this](bool on) { volume_.isActive = on; });
    // Both texts decide whether Add Tier is enabled, so a change in either one has to run refresh.
    for (auto* field : {newTierQty_, newTierPercent_}) connect(field, &QLineEdit::textChanged, this, &EditVolumeSheet::refresh);
    connect(addTier_, &QPushButton::clicked, this, &EditVolumeSheet::addTier);
    connect(save_, &QPushButton::clicked, this, &EditVolumeSheet::save);
    connect(cancel, &QPushButton::clicked, this, &EditVolumeSheet::reject);
    showTiers();
}

// Replaces all rows with ones built from volume_.tiers and finishes with refresh. It must be
// called after a tier is added or removed, since the rows do not follow the data by themselves.
void EditVolumeSheet::showTiers() {
    auto* rows = pricing_widgets::freshRows(tierRows_, "tierRows", tiersSection_, 2);
    // Row order and storage order can differ: tiers added for 10 and then 5 are listed as 5, 10
    // while volume_.tiers keeps 10, 5. A row's position is therefore no index into the stored
    // list.
    for (const auto& tier : pricing::tiersInDisplayOrder(volume_.tiers)) {
        auto* row = new QWidget(tierRows_);
        row->setObjectName("tierRow");
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* label = textLabel(tier.label(), row);
        label->setObjectName("tierLabel");
        auto* remove = pricing_widgets::deleteButton(row);
        line->addWidget(label);
        line->addStretch(1);
        line->addWidget(remove);
        rows->addWidget(row);
        // The id is copied into the handler because tier only refers to the loop's current
        // element. Removal goes by that id, and the redraw that follows may discard this very
        // button, which freshRows allows by deleting the old rows later.
        connect(remove, &QPushButton::clicked, this, [this, id = tier.id] {
            pricing::removeWithId(volume_.tiers, id);
            showTiers();
        });
    }
    // The caption stands in for the list when there are no tiers, and the empty holder is hidden
    // along with its spacing.
    noTiers_->setVisible(volume_.tiers.empty());
    tierRows_->setVisible(!volume_.tiers.empty());
    refresh();
}

// Sets the state of the two buttons without touching volume_, so it can follow any edit.
void EditVolumeSheet::refresh() {
    // Both texts must parse before the button is enabled: with 10 as the quantity and an empty
    // percentage it stays disabled.
    addTier_->setEnabled(integerFromString(newTierQty_->text().toStdString()) &&
                         pricing::fractionFromPercentText(newTierPercent_->text().toStdString()));
    // Only the name decides this; a discount without tiers can be saved.
    save_->setEnabled(!volume_.name.empty());
}

// The raw texts go to addVolumeTier, and a false result leaves them in the fields for the user to
// correct. After success, clearing the fields triggers refresh, which disables Add Tier until new
// values are typed, and showTiers then lists the new tier.
void EditVolumeSheet::addTier() {
    if (!pricing::addVolumeTier(volume_, newTierQty_->text().toStdString(), newTierPercent_->text().toStdString())) return;
    newTierQty_->clear();
    newTierPercent_->clear();
    showTiers();
}

// The name is checked again here since callers can reach this method without the button. The
// callback receives a reference to volume_ while the sheet still exists, so a receiver that needs
// the data later must copy it.
void EditVolumeSheet::save() {
    if (volume_.name.empty()) return;
    onSave_(volume_);
    accept();
}

}  // namespace mevo
