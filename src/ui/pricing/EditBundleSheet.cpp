/*
 * Builds the dialog that edits a bundle and writes the user's typing straight into its own copy,
 * bundle_. Simple fields update the copy from their change signals, while adding or removing an
 * item changes bundle_.items and then redraws the whole list through showItems. Each of these
 * paths that affects the savings line or the buttons ends in refresh, which derives their state
 * from bundle_ and the current field texts. The caller sees nothing until save passes the copy to
 * onSave_.
 */
#include "ui/pricing/EditBundleSheet.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "models/PricingEdits.h"
#include "models/PricingInput.h"
#include "models/PricingRecord.h"
#include "models/PricingTexts.h"
#include "ui/common/TypedFieldLine.h"
#include "ui/pricing/PricingWidgets.h"
#include "ui/pricing/SheetFrame.h"

namespace mevo {

using pricing_widgets::textLabel;

// Fields are filled before their signals are connected, so opening the sheet does not run the
// change handlers. The closing showItems call creates the first row holder and, through refresh,
// gives the buttons and the savings line their starting state.
EditBundleSheet::EditBundleSheet(ProductBundle bundle, OnSave onSave, QWidget* parent)
    : QDialog(parent), bundle_(std::move(bundle)), onSave_(std::move(onSave)) {
    // The title is read from bundle_, because the constructor's bundle parameter has already been
    // moved from.
    auto* layout = sheet_frame::begin(*this, "EditBundleSheet", QString::fromStdString(pricing::bundleTitle(bundle_)), &title_);

    auto* form = sheet_frame::formSection(*layout, tr("Bundle"), "bundleSection");
    auto* name = sheet_frame::textField(tr("e.g. Family Pack"), tr("Name"), "nameField", this);
    name->setText(QString::fromStdString(bundle_.name));
    auto* description = sheet_frame::textField(tr("optional"), tr("Description"), "descriptionField", this);
    description->setText(QString::fromStdString(bundle_.description));
    priceText_ = sheet_frame::textField(QStringLiteral("0.00"), tr("Bundle Price ($)"), "priceField", this);
    priceText_->setText(QString::fromStdString(pricing::fixedFigure(bundle_.bundlePrice, 2)));
    auto* active = new QCheckBox(this);
    active->setObjectName("activeSwitch");
    active->setAccessibleName(tr("Active"));
    active->setChecked(bundle_.isActive);
    form->addRow(tr("Name:"), name);
    form->addRow(tr("Description:"), description);
    form->addRow(tr("Bundle Price ($):"), withRefusalLine(priceText_, checkBy(typed_fields::price), this));
    form->addRow(tr("Active"), active);

    auto* items = new QGroupBox(tr("Items"), this);
    items->setObjectName("itemsSection");
    itemsSection_ = new QVBoxLayout(items);
    noItems_ = textLabel(tr("No items. Add items below."), items, TextTone::secondary, true);
    noItems_->setObjectName("noItemsCaption");
    // The caption takes index 0 of the section and the add row follows it. showItems inserts the
    // rows at index 1, so a widget added above this one would need that index raised.
    itemsSection_->addWidget(noItems_);
    auto* addRow = new QHBoxLayout();
    newItemPlu_ = sheet_frame::textField(tr("PLU"), tr("PLU"), "newItemPlu", items);
    newItemName_ = sheet_frame::textField(tr("Name"), tr("Item name"), "newItemName", items);
    newItemPrice_ = sheet_frame::textField(tr("Price"), tr("Price"), "newItemPrice", items);
    addItem_ = pricing_widgets::addButton(tr("Add"), items);
    addItem_->setObjectName("addItemButton");
    addRow->addWidget(newItemPlu_, 2);
    addRow->addWidget(newItemName_, 3);
    addRow->addWidget(newItemPrice_, 2);
    addRow->addWidget(addItem_);
    itemsSection_->addLayout(addRow);
    savings_ = textLabel(QString(), items, TextTone::secondary, true);
    savings_->setObjectName("savingsLine");
    itemsSection_->addWidget(savings_);
    layout->addWidget(items);

    // The button comes back disabled; the refresh at the end of showItems decides whether it can
    // be pressed. A bundle that already has a name and an accepted price therefore opens with Save
    // enabled.
    save_ = sheet_frame::buttonRow(*this, *layout, tr("Save Bundle"));
    // The cancel button is looked up by the object name that buttonRow gives it, so the two
    // strings must stay equal and the lookup must come after buttonRow.
    QPushButton* cancel = findChild<QPushButton*>("cancelButton");
    setMinimumWidth(520);

    // The heading and the window title follow the name as it is typed. refresh is needed because
    // an empty name disables Save.
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        bundle_.name = text.toStdString();
        title_->setText(QString::fromStdString(pricing::bundleTitle(bundle_)));
        setWindowTitle(title_->text());
        refresh();
    });
    connect(description, &QLineEdit::textChanged, this,
            [this](const QString& text) { bundle_.description = text.toStdString(); });
    // Connected after the opening text is set: only changes move the price.
    connect(priceText_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // When the text is not accepted, bundlePrice keeps its last value, but refresh still runs
        // so that Save follows the refusal.
        if (const auto price = typed_fields::accepted(typed_fields::price, text.toStdString())) bundle_.bundlePrice = *price;
        refresh();
    });
    connect(active, &QCheckBox::toggled, this, [this](bool on) { bundle_.isActive = on; });
    // The item name field is left out because refresh does not read it: an item can be added
    // without a name as far as the button is concerned.
    for (auto* field : {newItemPlu_, newItemPrice_}) connect(field, &QLineEdit::textChanged, this, &EditBundleSheet::refresh);
    connect(addItem_, &QPushButton::clicked, this, &EditBundleSheet::addItem);
    connect(save_, &QPushButton::clicked, this, &EditBundleSheet::save);
    connect(cancel, &QPushButton::clicked, this, &EditBundleSheet::reject);
    showItems();
}

// Rebuilds all rows from bundle_.items instead of patching single ones, so it must run after an
// item is added or removed. It ends in refresh, so callers need not call that themselves.
void EditBundleSheet::showItems() {
    auto* rows = pricing_widgets::freshRows(itemRows_, "itemRows", itemsSection_, 1);
    for (const auto& item : bundle_.items) {
        auto* row = new QWidget(itemRows_);
        row->setObjectName("itemRow");
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* title = textLabel(pricing::itemTitle(item), row);
        title->setObjectName("itemTitle");
        auto* plu = textLabel(item.pluCode, row, TextTone::secondary, true);
        plu->setObjectName("itemPlu");
        plu->setFont([&] {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            // The system's fixed font comes with its own size, so the label's already reduced size
            // is copied over to keep the PLU as small as other secondary text.
            mono.setPointSizeF(plu->font().pointSizeF());
            return mono;
        }());
        auto* quantity = new QSpinBox(row);
        quantity->setObjectName("itemQuantity");
        quantity->setAccessibleName(tr("Quantity"));
        quantity->setRange(1, 99);
        quantity->setPrefix(QStringLiteral("\u00d7"));
        // The value is clamped as a 64-bit number before it is narrowed to int. A stored 150 shows
        // as 99 and a stored 0 as 1, but the bundle keeps its stored quantity until the user
        // changes the box, since valueChanged is connected further down.
        quantity->setValue(static_cast<int>(std::clamp<std::int64_t>(item.quantity, 1, 99)));
        auto* price = textLabel(pricing::moneyText(item.unitPrice), row, TextTone::secondary);
        price->setObjectName("itemPrice");
        auto* remove = pricing_widgets::deleteButton(row);
        line->addWidget(title);
        line->addWidget(plu);
        line->addStretch(1);
        line->addWidget(quantity);
        line->addWidget(price);
        line->addWidget(remove);
        rows->addWidget(row);

        // The handlers outlive this loop and the list may change before they run, so they hold a
        // copy of the id and look the item up again instead of keeping a reference.
        const std::string id = item.id;
        // Only refresh is called here: showItems would replace the spin box while the user is
        // still working in it.
        connect(quantity, &QSpinBox::valueChanged, this, [this, id](int value) {
            if (auto* found = pricing::firstWithId(bundle_.items, id)) found->quantity = value;
            refresh();
        });
        // showItems replaces the row that holds the clicked button; this works inside the click
        // handler because freshRows defers the deletion.
        connect(remove, &QPushButton::clicked, this, [this, id] {
            pricing::removeWithId(bundle_.items, id);
            showItems();
        });
    }
    // Exactly one of the caption and the row holder is shown, so an empty holder takes no room in
    // the section.
    noItems_->setVisible(bundle_.items.empty());
    itemRows_->setVisible(!bundle_.items.empty());
    refresh();
}

// Brings the savings line and both buttons in step with the current state. It changes no bundle
// data, so it can be called after any edit, even repeatedly.
void EditBundleSheet::refresh() {
    const auto savings = pricing::savingsLine(bundle_);
    savings_->setText(QString::fromStdString(savings.value_or("")));
    savings_->setVisible(savings.has_value());
    // Checks the PLU and price texts that addItem will pass on, so the button is enabled only with
    // a PLU typed and a price that reads.
    addItem_->setEnabled(!newItemPlu_->text().isEmpty() && pricing::moneyFromText(newItemPrice_->text().toStdString()));
    // A refused price would leave the last accepted one in the bundle, unseen.
    save_->setEnabled(!bundle_.name.empty() && !isRefused(priceText_));
}

// On refusal the typed texts stay in place for correction. On success the bundle is already
// changed, so the fields are emptied and the list redrawn; clearing the PLU also fires refresh,
// which disables Add again.
void EditBundleSheet::addItem() {
    if (!pricing::addBundleItem(bundle_, newItemPlu_->text().toStdString(), newItemName_->text().toStdString(),
                                newItemPrice_->text().toStdString())) {
        return;
    }
    newItemPlu_->clear();
    newItemName_->clear();
    newItemPrice_->clear();
    showItems();
}

// Repeats the condition refresh uses for the button, because this method is public and can be
// called without a click. onSave_ runs before the dialog closes and must hold a callable, since
// calling an empty std::function throws.
void EditBundleSheet::save() {
    if (bundle_.name.empty() || isRefused(priceText_)) return;
    onSave_(bundle_);
    accept();
}

}  // namespace mevo
