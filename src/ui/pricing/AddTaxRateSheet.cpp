/*
 * Turns a typed name and percentage into a tax rate for the caller's callback. refreshAdd() and
 * add() use the same conversion, pricing::taxRateFromSheet, so Add is enabled by the rule that
 * later produces the rate. The callbacks are expected to close the dialog.
 */
#include "ui/pricing/AddTaxRateSheet.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "models/PricingInput.h"
#include "ui/pricing/SheetFrame.h"

namespace mevo {

AddTaxRateSheet::AddTaxRateSheet(OnSave onSave, OnCancel onCancel, QWidget* parent)
    : QDialog(parent), onSave_(std::move(onSave)), onCancel_(std::move(onCancel)) {
    auto* layout = sheet_frame::begin(*this, "AddTaxRateSheet", tr("Add Tax Rate"));
    auto* form = sheet_frame::formSection(*layout, QString(), "rateForm");
    name_ = sheet_frame::textField(tr("e.g. State Tax"), tr("Name"), "nameField", this);
    rateText_ = sheet_frame::textField(tr("e.g. 8.25"), tr("Rate (%)"), "rateField", this);
    form->addRow(tr("Name:"), name_);
    form->addRow(tr("Rate (%):"), sheet_frame::withUnit(rateText_, QStringLiteral("%")));
    QPushButton* cancel = nullptr;
    add_ = sheet_frame::buttonRow(*this, *layout, tr("Add"), &cancel);
    setMinimumWidth(360);

    connect(name_, &QLineEdit::textChanged, this, &AddTaxRateSheet::refreshAdd);
    connect(rateText_, &QLineEdit::textChanged, this, &AddTaxRateSheet::refreshAdd);
    connect(add_, &QPushButton::clicked, this, &AddTaxRateSheet::add);
    connect(cancel, &QPushButton::clicked, this, &AddTaxRateSheet::reject);
}

void AddTaxRateSheet::refreshAdd() {
    add_->setEnabled(pricing::taxRateFromSheet(name_->text().toStdString(), rateText_->text().toStdString()).has_value());
}

void AddTaxRateSheet::add() {
    // Converted again because add() can be called without the button; texts that make no rate
    // leave the dialog as it is.
    if (auto rate = pricing::taxRateFromSheet(name_->text().toStdString(), rateText_->text().toStdString())) {
        onSave_(*rate);
    }
}

// Replaces the closing done by QDialog::reject(); a callback that called reject() instead of
// done() would come straight back here.
void AddTaxRateSheet::reject() {
    if (onCancel_) onCancel_();
}

}  // namespace mevo
