// The four tabs of the cart and pricing pane and their rows.
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "models/PluCodeList.h"
#include "models/PricingEdits.h"
#include "models/PricingInput.h"
#include "models/PricingRecord.h"
#include "models/PricingTexts.h"
#include "ui/common/ComboBoxName.h"
#include "ui/pricing/CartPricingPane.h"
#include "ui/pricing/PricingWidgets.h"

namespace mevo {

namespace {

using pricing_widgets::separatorDot;
using pricing_widgets::textLabel;

constexpr int kRateDecimals = 4;

// A tab's grouped form, scrolling when the lists grow.
QVBoxLayout* formTab(QWidget*& tab) {
    // Made without a parent: the scroll area goes back through `tab`, and the tab widget takes
    // ownership when the constructor adds it as a page.
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    // This stretch must stay the last item. It pushes the groups to the top, and sections are
    // inserted at count() - 1, just before it.
    layout->addStretch(1);
    scroll->setWidget(content);
    tab = scroll;
    return layout;
}

// A titled list section: its caption, then (at the returned index) the rows or the empty
// text, then the add button.
struct ListSection {
    // The tax tab keeps this pointer so that the tax switch can grey out the whole section.
    QGroupBox* group = nullptr;
    // Holds the optional caption and the add button's row at first; the rows' holder joins them on
    // the first show call.
    QBoxLayout* layout = nullptr;
    // Left unconnected here; each tab wires it to its own way of adding an entry.
    QPushButton* add = nullptr;
};
// Builds the frame of a section without its rows. The caller has to keep the returned layout in
// its member before calling the matching show method, which inserts the rows there.
ListSection listSection(QVBoxLayout* tab, const QString& title, const QString& caption, const QString& addTitle,
                        const char* objectName, const char* addName) {
    ListSection section;
    section.group = new QGroupBox(title, tab->parentWidget());
    section.group->setObjectName(objectName);
    section.layout = new QVBoxLayout(section.group);
    if (!caption.isEmpty()) {
        auto* label = textLabel(caption, section.group, TextTone::secondary, true);
        label->setWordWrap(true);
        section.layout->addWidget(label);
    }
    section.add = pricing_widgets::addButton(addTitle, section.group);
    section.add->setObjectName(addName);
    // The button sits in a row of its own with a stretch, so it keeps its natural width. That row
    // counts as one item of the section, which rowsIndex() relies on.
    auto* addRow = new QHBoxLayout();
    addRow->addWidget(section.add);
    addRow->addStretch(1);
    section.layout->addLayout(addRow);
    // Inserting before the closing stretch keeps the sections in call order: an empty tab has
    // count 1, so the first goes to index 0; the count is then 2 and the next goes to index 1.
    tab->insertWidget(tab->count() - 1, section.group);
    return section;
}

// Where the rows go: after the caption, before the add button.
int rowsIndex(QBoxLayout* section) { return section->count() - 1; }

QVBoxLayout* freshRows(QWidget*& holder, const char* name, QBoxLayout* section, bool empty, const QString& emptyText) {
    // On a redraw the new rows take the old holder's index, which is read before the call replaces
    // that holder. Using rowsIndex() again would count the old holder too and give an index one
    // too high.
    auto* rows = pricing_widgets::freshRows(holder, name, section, holder ? section->indexOf(holder) : rowsIndex(section));
    if (empty) {
        // The holder is read after the call above, so the empty text belongs to the new holder and
        // goes away with it on the next redraw.
        auto* none = textLabel(emptyText, holder, TextTone::secondary);
        none->setObjectName("emptyText");
        rows->addWidget(none);
    }
    return rows;
}

QHBoxLayout* rowLayout(QWidget* row) {
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    return line;
}

// The name over a small second line built by the caller.
QHBoxLayout* nameBlock(QHBoxLayout* line, QWidget* row, const std::string& name, QVBoxLayout** block = nullptr) {
    auto* column = new QVBoxLayout();
    column->setSpacing(1);
    auto* title = textLabel(name, row);
    title->setObjectName("rowName");
    column->addWidget(title);
    auto* detail = new QHBoxLayout();
    detail->setSpacing(4);
    column->addLayout(detail);
    line->addLayout(column);
    // Hands out the column for rows that need a third line under the detail line; showVolumes()
    // uses it for the PLU codes.
    if (block) *block = column;
    return detail;
}

// Call it after the last label of the detail line: the stretch takes the spare width and keeps the
// labels together on the left, and a label added later would land beyond it.
void finishDetail(QHBoxLayout* detail) { detail->addStretch(1); }

// Turns a stored fraction into percent text in the user's locale, the same locale the rate field
// is read in. 0.0825 gives 8.2500, or 8,2500 where the decimal sign is a comma. Digits beyond the
// fourth are rounded in the text, not in the record.
QString rateText(double fraction) { return QLocale().toString(fraction * 100.0, 'f', kRateDecimals); }

QPushButton* editButton(QWidget* row, const QString& item) {
    auto* edit = new QPushButton(QObject::tr("Edit"), row);
    edit->setObjectName("editButton");
    // Names the entry for screen readers, since the visible "Edit" is the same on each row;
    // without a name the button text has to do.
    if (!item.isEmpty()) edit->setAccessibleName(QObject::tr("Edit %1").arg(item));
    edit->setFlat(true);
    // A button without autoDefault passes Return on, so Return on a focused "Edit" can still reach
    // the pane's Save.
    edit->setAutoDefault(false);
    return edit;
}

// The end of a row with a switch: flexible space, "Edit" when the row has a sheet, and
// delete; the switch and the buttons act on the first entry with the row's id.
template <typename Entry>
void endRow(QObject* pane, QHBoxLayout* line, QWidget* row, QCheckBox* active, std::vector<Entry>& list,
            const std::string& id, std::function<void()> redraw, std::function<void(const Entry&)> edit = {}) {
    line->addStretch(1);
    // Looked up just for the name the buttons announce. The pointer is not kept, because adding to
    // or removing from the vector would leave it dangling.
    const auto* entry = pricing::firstWithId(list, id);
    const QString item = entry ? QString::fromStdString(entry->name) : QString();
    if (edit) {
        auto* button = editButton(row, item);
        line->addWidget(button);
        // Captures the id by value and searches again at the click, so the sheet opens on the
        // entry as it is then; if the id is gone, the click does nothing. The list is held by
        // reference and must be a member of the pane.
        QObject::connect(button, &QPushButton::clicked, pane, [&list, id, edit] {
            if (const auto* found = pricing::firstWithId(list, id)) edit(*found);
        });
    }
    auto* remove = pricing_widgets::deleteButton(row, item);
    line->addWidget(remove);
    // Writes straight to the working copy. No redraw is needed, as the check box already shows the
    // new state.
    QObject::connect(active, &QCheckBox::toggled, pane, [&list, id](bool on) { pricing::setActive(list, id, on); });
    QObject::connect(remove, &QPushButton::clicked, pane, [&list, id, redraw] {
        pricing::removeWithId(list, id);
        // Replaces the row this button sits in, so nothing may touch the row's widgets after this
        // call.
        redraw();
    });
}

}  // namespace

QWidget* CartPricingPane::buildTaxTab() {
    QWidget* tab = nullptr;
    auto* layout = formTab(tab);

    auto* switchGroup = new QGroupBox(layout->parentWidget());
    switchGroup->setObjectName("taxSwitchSection");
    auto* switchLayout = new QVBoxLayout(switchGroup);
    auto* enabled = new QCheckBox(tr("Enable tax collection"), switchGroup);
    enabled->setObjectName("taxEnabledSwitch");
    // Set before the toggled signal is connected further down, because taxEnabledChanged() uses
    // both group pointers and they are still null here.
    enabled->setChecked(taxConfig_.taxEnabled);
    const QString help = tr("Turn off to disable all tax calculations on the kiosk.");
    enabled->setToolTip(help);
    switchLayout->addWidget(enabled);
    switchLayout->addWidget(textLabel(help, switchGroup, TextTone::secondary, true));
    layout->insertWidget(layout->count() - 1, switchGroup);

    auto rates = listSection(layout, tr("Tax Rates"), QString(), tr("Add Tax Rate"), "taxRatesSection", "addTaxRateButton");
    taxRatesGroup_ = rates.group;
    taxRatesSection_ = rates.layout;
    connect(rates.add, &QPushButton::clicked, this, &CartPricingPane::openTaxRateSheet);

    auto overrides = listSection(layout, tr("Product Overrides"),
                                 tr("Override the tax behavior for individual product PLU codes."), tr("Add Override"),
                                 "overridesSection", "addOverrideButton");
    overridesGroup_ = overrides.group;
    overridesSection_ = overrides.layout;
    // An override has no sheet: a new entry joins the list at once and is filled in on its row, so
    // one left untouched is part of the next Save unless it is deleted.
    connect(overrides.add, &QPushButton::clicked, this, [this] {
        taxConfig_.productOverrides.push_back(pricing::newProductOverride());
        showOverrides();
    });

    connect(enabled, &QCheckBox::toggled, this, &CartPricingPane::taxEnabledChanged);
    showTaxRates();
    showOverrides();
    // The connection reports changes from now on, so the starting state is applied by hand;
    // otherwise a pane opened with tax off would show both sections enabled.
    taxEnabledChanged(taxConfig_.taxEnabled);
    return tab;
}

// Turning tax off greys out the two sections but leaves their entries in the record, so they are
// still saved and are back in use when tax is turned on again.
void CartPricingPane::taxEnabledChanged(bool on) {
    taxConfig_.taxEnabled = on;
    taxRatesGroup_->setEnabled(on);
    overridesGroup_->setEnabled(on);
}

// Rebuilds the rows from the record. It runs when the list or the default changes, not on typing,
// because replacing the fields in mid-edit would lose the focus and the cursor.
void CartPricingPane::showTaxRates() {
    auto* rows = freshRows(taxRateRows_, "taxRateRows", taxRatesSection_, taxConfig_.taxRates.empty(),
                           tr("No tax rates configured."));
    for (const auto& rate : taxConfig_.taxRates) {
        auto* row = new QWidget(taxRateRows_);
        row->setObjectName("taxRateRow");
        auto* line = rowLayout(row);
        // The marker works like a radio button drawn by hand: the filled circle shows the default
        // rate, and a click on a row's circle makes that rate the default.
        auto* marker = pricing_widgets::symbolButton(rate.isDefault ? "largecircle.fill.circle" : "circle",
                                                     tr("Set %1 as default rate").arg(QString::fromStdString(rate.name)),
                                                     rate.isDefault ? TextTone::blue : TextTone::secondary, row);
        marker->setObjectName("defaultMarker");
        marker->setProperty("filled", rate.isDefault);
        auto* name = new QLineEdit(QString::fromStdString(rate.name), row);
        name->setObjectName("rateName");
        name->setPlaceholderText(tr("Name"));
        name->setAccessibleName(tr("Name"));
        auto* field = new QLineEdit(rateText(rate.rate), row);
        field->setObjectName("rateField");
        field->setPlaceholderText(QStringLiteral("0.00"));
        field->setAccessibleName(tr("Rate (%)"));
        field->setMaximumWidth(110);
        field->setAlignment(Qt::AlignRight);
        line->addWidget(marker);
        line->addWidget(name, 1);
        line->addWidget(field);
        line->addWidget(textLabel(QStringLiteral("%"), row, TextTone::secondary));
        line->addStretch(1);
        auto* remove = pricing_widgets::deleteButton(row, QString::fromStdString(rate.name));
        line->addWidget(remove);
        rows->addWidget(row);

        // Copied out because `rate` refers into the vector and does not last; the handlers below
        // find their entry by this id each time they run.
        const std::string id = rate.id;
        connect(marker, &QPushButton::clicked, this, [this, id] {
            pricing::makeDefaultRate(taxConfig_, id);
            // Redraws the whole list, since a new default can change the marker of another row as
            // well as this one.
            showTaxRates();
        });
        // textEdited comes from the user's typing and not from setText(), so filling a field from
        // code does not write back to the record.
        connect(name, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            if (auto* found = pricing::firstWithId(taxConfig_.taxRates, id)) found->name = text.toStdString();
        });
        // Each edit that reads in the user's locale is the rate at once, so a Return that
        // saves sees it; one that does not read leaves the rate.
        connect(field, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            // Typing 7.5 gives a percent of 7.5 and stores 0.075. An empty field does not read as
            // a number, so the handler returns and 0.075 stays. fractionFromPercent() can also
            // refuse a number that did read, with the same result.
            bool ok = false;
            const double percent = QLocale().toDouble(text, &ok);
            const auto fraction = ok ? pricing::fractionFromPercent(percent) : std::nullopt;
            if (!fraction) return;
            if (auto* found = pricing::firstWithId(taxConfig_.taxRates, id)) found->rate = *fraction;
        });
        // On Return or loss of focus the field shows the stored rate again: 7.5 becomes 7.5000,
        // and a text that did not read gives way to the last rate that did. setText() does not
        // emit textEdited, so the rounded text cannot overwrite a rate stored with more digits.
        connect(field, &QLineEdit::editingFinished, this, [this, id, field] {
            if (auto* found = pricing::firstWithId(taxConfig_.taxRates, id)) field->setText(rateText(found->rate));
        });
        // The deletion gets the whole tax record, not just the list as on the override rows. The
        // list is then redrawn, which also brings up the empty text after the last rate.
        connect(remove, &QPushButton::clicked, this, [this, id] {
            pricing::deleteTaxRate(taxConfig_, id);
            showTaxRates();
        });
    }
}

void CartPricingPane::showOverrides() {
    auto* rows = freshRows(overrideRows_, "overrideRows", overridesSection_, taxConfig_.productOverrides.empty(),
                           tr("No overrides."));
    for (const auto& entry : taxConfig_.productOverrides) {
        auto* row = new QWidget(overrideRows_);
        row->setObjectName("overrideRow");
        auto* line = rowLayout(row);
        auto* plu = new QLineEdit(QString::fromStdString(entry.pluCode), row);
        plu->setObjectName("overridePlu");
        plu->setPlaceholderText(tr("PLU code"));
        plu->setAccessibleName(tr("PLU code"));
        auto* behavior = new QComboBox(row);
        behavior->setObjectName("overrideBehavior");
        nameComboBox(*behavior, tr("Tax behavior for %1").arg(QString::fromStdString(entry.pluCode)));
        for (auto kind : {TaxBehavior::taxable, TaxBehavior::taxExempt, TaxBehavior::taxIncluded}) {
            behavior->addItem(QString::fromStdString(pricing::taxBehaviorName(kind)), static_cast<int>(kind));
            // count() - 1 is the item just added. The choice is made before the signal is
            // connected, so building a row does not write to the record.
            if (kind == entry.behavior) behavior->setCurrentIndex(behavior->count() - 1);
        }
        line->addWidget(plu, 1);
        line->addWidget(behavior);
        line->addStretch(1);
        auto* remove = pricing_widgets::deleteButton(row, tr("override %1").arg(QString::fromStdString(entry.pluCode)));
        line->addWidget(remove);
        rows->addWidget(row);

        // The id identifies the row, not the PLU code: the code is what the user edits, and two
        // rows may hold the same one or none for a while.
        const std::string id = entry.id;
        connect(plu, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            if (auto* found = pricing::firstWithId(taxConfig_.productOverrides, id)) found->pluCode = text.toStdString();
        });
        // Reads the item's data and ignores the index the signal carries, so the choices can be
        // reordered without changing what is stored.
        connect(behavior, &QComboBox::currentIndexChanged, this, [this, id, behavior] {
            if (auto* found = pricing::firstWithId(taxConfig_.productOverrides, id)) {
                found->behavior = static_cast<TaxBehavior>(behavior->currentData().toInt());
            }
        });
        connect(remove, &QPushButton::clicked, this, [this, id] {
            pricing::removeWithId(taxConfig_.productOverrides, id);
            showOverrides();
        });
    }
}

QWidget* CartPricingPane::buildDiscountsTab() {
    QWidget* tab = nullptr;
    auto* layout = formTab(tab);
    auto section = listSection(layout, tr("Discounts"), QString(), tr("Add Discount"), "discountsSection",
                               "addDiscountButton");
    discountsSection_ = section.layout;
    connect(section.add, &QPushButton::clicked, this, &CartPricingPane::openDiscountSheet);
    // Needs discountsSection_, so it comes after the assignment above.
    showDiscounts();
    return tab;
}

void CartPricingPane::showDiscounts() {
    auto* rows = freshRows(discountRows_, "discountRows", discountsSection_,
                           discountConfig_.availableDiscounts.empty(), tr("No discounts configured."));
    for (const auto& discount : discountConfig_.availableDiscounts) {
        auto* row = new QWidget(discountRows_);
        row->setObjectName("discountRow");
        auto* line = rowLayout(row);
        // Made here to stand first in the row, but wired to the record in endRow() together with
        // the delete button.
        auto* active = pricing_widgets::rowSwitch(discount.isActive, tr("Active: %1").arg(QString::fromStdString(discount.name)), row);
        line->addWidget(active);
        auto* detail = nameBlock(line, row, discount.name);
        detail->addWidget(textLabel(pricing::discountTypeName(discount.type), row, TextTone::secondary, true));
        detail->addWidget(separatorDot(row));
        auto* label = textLabel(discount.label(), row, TextTone::secondary, true);
        label->setObjectName("discountLabel");
        detail->addWidget(label);
        // A missing code and an empty one are treated alike. The dot is added together with the
        // code, so a row without one does not end in a stray separator.
        if (discount.promoCode && !discount.promoCode->empty()) {
            detail->addWidget(separatorDot(row));
            auto* code = textLabel(*discount.promoCode, row, TextTone::secondary, true);
            code->setObjectName("promoCode");
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            // The system's fixed font has a size of its own; taking over the label's size keeps
            // the code level with the small texts beside it.
            mono.setPointSizeF(code->font().pointSizeF());
            code->setFont(mono);
            detail->addWidget(code);
        }
        finishDetail(detail);
        // No edit function is passed, so a discount row gets no "Edit": apart from its switch, a
        // discount is changed by deleting it and adding it anew.
        endRow(this, line, row, active, discountConfig_.availableDiscounts, discount.id, [this] { showDiscounts(); });
        rows->addWidget(row);
    }
}

QWidget* CartPricingPane::buildBundlesTab() {
    QWidget* tab = nullptr;
    auto* layout = formTab(tab);
    auto section = listSection(layout, tr("Product Bundles"),
                               tr("Group items into a bundle priced lower than the sum of its parts."), tr("Add Bundle"),
                               "bundlesSection", "addBundleButton");
    bundlesSection_ = section.layout;
    // The new bundle exists just in the sheet until its Save appends it to the list, so a
    // cancelled sheet leaves no entry behind.
    connect(section.add, &QPushButton::clicked, this, [this] { openBundleSheet(pricing::newBundle(), true); });
    showBundles();
    return tab;
}

void CartPricingPane::showBundles() {
    auto* rows = freshRows(bundleRows_, "bundleRows", bundlesSection_, bundleConfig_.bundles.empty(),
                           tr("No bundles configured."));
    for (const auto& bundle : bundleConfig_.bundles) {
        auto* row = new QWidget(bundleRows_);
        row->setObjectName("bundleRow");
        auto* line = rowLayout(row);
        auto* active = pricing_widgets::rowSwitch(bundle.isActive, tr("Active: %1").arg(QString::fromStdString(bundle.name)), row);
        line->addWidget(active);
        auto* detail = nameBlock(line, row, bundle.name);
        auto* price = textLabel(pricing::moneyText(bundle.bundlePrice), row, TextTone::secondary, true);
        price->setObjectName("bundlePrice");
        detail->addWidget(price);
        // No saving text means neither the dot nor the label is added; the item count below works
        // the same way, so the line closes up around a missing part.
        if (const auto saving = pricing::bundleSaving(bundle)) {
            detail->addWidget(separatorDot(row));
            auto* saves = textLabel(*saving, row, TextTone::green, true);
            saves->setObjectName("bundleSaving");
            detail->addWidget(saves);
        }
        if (const auto count = pricing::itemCountText(bundle)) {
            detail->addWidget(separatorDot(row));
            auto* items = textLabel(*count, row, TextTone::secondary, true);
            items->setObjectName("bundleItemCount");
            detail->addWidget(items);
        }
        finishDetail(detail);
        // The entry type is spelled out because a lambda cannot be matched to
        // std::function<void(const Entry&)> while Entry is still being deduced. `false` makes the
        // sheet's Save replace the entry with this id instead of appending one.
        endRow<ProductBundle>(this, line, row, active, bundleConfig_.bundles, bundle.id, [this] { showBundles(); },
                              [this](const ProductBundle& found) { openBundleSheet(found, false); });
        rows->addWidget(row);
    }
}

QWidget* CartPricingPane::buildVolumeTab() {
    QWidget* tab = nullptr;
    auto* layout = formTab(tab);
    auto section = listSection(layout, tr("Volume Discounts"), tr("Apply tiered discounts based on quantity purchased."),
                               tr("Add Volume Discount"), "volumesSection", "addVolumeButton");
    volumesSection_ = section.layout;
    // As with bundles, the entry joins the list when the sheet is saved, not when the button is
    // pressed.
    connect(section.add, &QPushButton::clicked, this, [this] { openVolumeSheet(pricing::newVolumeDiscount(), true); });
    showVolumes();
    return tab;
}

void CartPricingPane::showVolumes() {
    auto* rows = freshRows(volumeRows_, "volumeRows", volumesSection_, bundleConfig_.volumeDiscounts.empty(),
                           tr("No volume discounts configured."));
    for (const auto& volume : bundleConfig_.volumeDiscounts) {
        auto* row = new QWidget(volumeRows_);
        row->setObjectName("volumeRow");
        auto* line = rowLayout(row);
        auto* active = pricing_widgets::rowSwitch(volume.isActive, tr("Active: %1").arg(QString::fromStdString(volume.name)), row);
        line->addWidget(active);
        // Receives the column that holds the name and the detail line, so the PLU codes can go on
        // a line of their own below both.
        QVBoxLayout* block = nullptr;
        auto* detail = nameBlock(line, row, volume.name, &block);
        auto* tiers = textLabel(pricing::tierLine(volume), row, TextTone::secondary, true);
        tiers->setObjectName("tierLine");
        detail->addWidget(tiers);
        finishDetail(detail);
        // Without PLU codes the third line is left out and the row stays two lines high.
        if (!volume.applicablePluCodes.empty()) {
            auto* plus = textLabel("PLUs: " + pluCodesText(volume.applicablePluCodes), row, TextTone::secondary, true);
            plus->setObjectName("volumePlus");
            block->addWidget(plus);
        }
        // Bundles and volume discounts are two lists of one record, yet each has its own rows, so
        // a deletion here redraws the volume list alone.
        endRow<VolumeDiscount>(this, line, row, active, bundleConfig_.volumeDiscounts, volume.id,
                               [this] { showVolumes(); },
                               [this](const VolumeDiscount& found) { openVolumeSheet(found, false); });
        rows->addWidget(row);
    }
}

}  // namespace mevo
