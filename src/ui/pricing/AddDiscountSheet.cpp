/*
 * Builds a dialog whose texts become one discount, handed to the caller's callback. texts()
 * collects the fields and pricing::discountFromSheet turns them into a discount or nothing; the
 * same call decides whether Add is enabled and what add() hands over, so button and result follow
 * one rule. Picking a kind runs kindChanged(), which relabels the value row and then has the texts
 * judged again. Closing is left to the callbacks, so they must end the dialog themselves.
 */
#include "ui/pricing/AddDiscountSheet.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "models/PricingTexts.h"
#include "ui/common/ComboBoxName.h"
#include "ui/pricing/PricingWidgets.h"
#include "ui/pricing/SheetFrame.h"

namespace mevo {

AddDiscountSheet::AddDiscountSheet(OnSave onSave, OnCancel onCancel, QWidget* parent)
    : QDialog(parent), onSave_(std::move(onSave)), onCancel_(std::move(onCancel)) {
    auto* layout = sheet_frame::begin(*this, "AddDiscountSheet", tr("Add Discount"));

    auto* first = sheet_frame::formSection(*layout, QString(), "discountSection");
    name_ = sheet_frame::textField(tr("e.g. Staff Discount"), tr("Name"), "nameField", this);
    type_ = new QComboBox(this);
    type_->setObjectName("typePicker");
    nameComboBox(*type_, tr("Type"));
    // The enum value travels as item data, so type() does not depend on the shown names or their
    // order.
    for (auto kind : {DiscountType::percentage, DiscountType::fixedAmount, DiscountType::promoCode}) {
        type_->addItem(QString::fromStdString(pricing::discountTypeName(kind)), static_cast<int>(kind));
    }
    valueText_ = sheet_frame::textField(QStringLiteral("0"), tr("Value"), "valueField", this);
    valueLabel_ = new QLabel(this);
    valueLabel_->setObjectName("valueLabel");
    first->addRow(tr("Name:"), name_);
    first->addRow(tr("Type:"), type_);
    first->addRow(valueLabel_, sheet_frame::withUnit(valueText_, QString(), &valueUnit_));

    auto* promo = sheet_frame::formSection(*layout, QString(), "promoSection");
    // kindChanged() uses this pointer unchecked, so the promo form must stay laid out directly on
    // a group box; on another widget the cast gives null.
    promoSection_ = qobject_cast<QGroupBox*>(promo->parentWidget());
    promoCode_ = sheet_frame::textField(tr("e.g. SAVE20"), tr("Promo code"), "promoCodeField", this);
    promo->addRow(tr("Promo code:"), promoCode_);

    auto* scope = sheet_frame::formSection(*layout, QString(), "scopeSection");
    pluCodesText_ = sheet_frame::textField(tr("blank = all products"), tr("Applies to PLUs"), "pluCodesField", this);
    auto* pluBlock = new QWidget(this);
    auto* pluLayout = new QVBoxLayout(pluBlock);
    pluLayout->setContentsMargins(0, 0, 0, 0);
    pluCodesText_->setParent(pluBlock);
    pluLayout->addWidget(pluCodesText_);
    pluLayout->addWidget(pricing_widgets::textLabel(tr("Comma-separated. Blank applies to all."), pluBlock,
                                                    TextTone::secondary, true));
    minPurchText_ = sheet_frame::textField(tr("blank = no minimum"), tr("Min purchase ($)"), "minPurchaseField", this);
    scope->addRow(tr("Applies to PLUs:"), pluBlock);
    scope->addRow(tr("Min purchase ($):"), minPurchText_);

    QPushButton* cancel = nullptr;
    add_ = sheet_frame::buttonRow(*this, *layout, tr("Add"), &cancel);
    setMinimumWidth(420);
    // Runs once by hand, after buttonRow() has set add_ and before the connections: filling the
    // combo box already changes its index, and an earlier connection would call kindChanged()
    // while valueLabel_ is still null.
    kindChanged();

    connect(type_, &QComboBox::currentIndexChanged, this, &AddDiscountSheet::kindChanged);
    connect(name_, &QLineEdit::textChanged, this, &AddDiscountSheet::refreshAdd);
    connect(valueText_, &QLineEdit::textChanged, this, &AddDiscountSheet::refreshAdd);
    connect(add_, &QPushButton::clicked, this, &AddDiscountSheet::add);
    connect(cancel, &QPushButton::clicked, this, &AddDiscountSheet::reject);
}

DiscountType AddDiscountSheet::type() const { return static_cast<DiscountType>(type_->currentData().toInt()); }

pricing::DiscountSheetTexts AddDiscountSheet::texts() const {
    return {name_->text().toStdString(),      type(),
            valueText_->text().toStdString(), promoCode_->text().toStdString(),
            pluCodesText_->text().toStdString(), minPurchText_->text().toStdString()};
}

void AddDiscountSheet::kindChanged() {
    const bool amount = type() == DiscountType::fixedAmount;
    valueLabel_->setText(amount ? tr("Amount ($):") : tr("Percent (%):"));
    valueUnit_->setText(amount ? QStringLiteral("$") : QStringLiteral("%"));
    promoSection_->setVisible(type() == DiscountType::promoCode);
    // The same text can be judged differently under another kind, so Add is refreshed though no
    // text changed.
    refreshAdd();
    adjustSize();
}

void AddDiscountSheet::refreshAdd() { add_->setEnabled(pricing::discountFromSheet(texts()).has_value()); }

void AddDiscountSheet::add() {
    // Reads the fields afresh, so edits since the last refresh count. onSave_ is called unchecked
    // and must be set.
    if (auto discount = pricing::discountFromSheet(texts())) onSave_(*discount);
}

// Does not call QDialog::reject(), so Escape and Cancel leave the dialog open until the callback
// ends it. The callback has to use done(), since reject() would land here again.
void AddDiscountSheet::reject() {
    if (onCancel_) onCancel_();
}

}  // namespace mevo
