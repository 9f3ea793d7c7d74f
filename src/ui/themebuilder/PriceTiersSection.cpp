/*
 * Keeps a column of tier rows in step with the tiers of the model's draft. Typing and buttons
 * change the draft through editDraft, and the model's draftChanged signal leads back to showDraft,
 * which fits the rows to the tiers. Rows and tiers are matched by position alone. rows_ only grows
 * and may be longer than the tier list, while assignedUnder_ is sized to the tier count, so its
 * size is the bound that rename, commitPrice and remove check. A typed price stays in its field,
 * marked as modified, until commitPrice takes it over.
 */
#include "ui/themebuilder/PriceTiersSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "models/themebuilder/BackgroundTiers.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/ThemeDraftEdit.h"

namespace mevo {
namespace {

// Uses the default locale, as commitPrice does when it parses, so shown text reads back as a
// price. With a German locale 5 becomes "5,00", with a US one "5.00".
QString priceText(double price) { return QLocale().toString(price, 'f', 2); }

// An absent list and an empty one both count as 0, so neither shows a row.
std::size_t tierCount(const Theme& theme) { return theme.backgroundTiers ? theme.backgroundTiers->size() : 0; }

}  // namespace

PriceTiersSection::PriceTiersSection(ThemeBuilderViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("PriceTiersSection");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(captionText(
        tr("Create tiers (e.g. Gold $5, Platinum $10) and assign backgrounds to them above. One fee per order: "
           "paying a tier unlocks it and every cheaper tier, and picking a pricier background upgrades the fee "
           "instead of adding a second charge. The fee shows on the receipt but never prints anything."),
        TextTone::secondary, this));
    rowList_ = new QVBoxLayout();
    rowList_->setSpacing(6);
    column->addLayout(rowList_);

    addButton_ = new QPushButton(symbolIcon("plus"), tr("Add tier"), this);
    addButton_->setObjectName("addTierButton");
    connect(addButton_, &QPushButton::clicked, this,
            [this] { editDraft(model_, [](Theme& theme) { themebuilder::addTier(theme); }); });
    column->addWidget(addButton_, 0, Qt::AlignLeft);

    legacyNotice_ = captionText(tr("This theme still uses the old single-price premium mark on some backgrounds "
                                   "\u2014 assign them a tier to migrate."),
                                TextTone::orange, this);
    legacyNotice_->setObjectName("legacyPremiumNotice");
    column->addWidget(legacyNotice_);

    connect(&model_, &ThemeBuilderViewModel::draftChanged, this, &PriceTiersSection::showDraft);
    connect(&model_, &ThemeBuilderViewModel::selectedNameChanged, this, [this] {
        // A price typed for another theme's tier is dropped with it.
        for (const Row& row : rows_) row.price->setModified(false);
        // The same position now means another theme's tier. showDraft keeps an old entry where the
        // new tier has no name, so entries left here would tie that tier to a name from the
        // previous theme.
        assignedUnder_.clear();
        showDraft();
    });
    // The model already holds a draft, and no signal announces it to a section built later.
    showDraft();
}

// Appends to the layout and to rows_ together, so the order on screen equals the position. The
// connections hold the row's widget and look up its position when they fire.
void PriceTiersSection::addRow() {
    Row row;
    row.widget = new QWidget(this);
    row.widget->setObjectName("tierRow");
    auto* layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    row.name = new QLineEdit(row.widget);
    row.name->setObjectName("tierNameField");
    row.name->setPlaceholderText(tr("Tier name"));
    row.name->setAccessibleName(tr("Tier name"));
    row.name->setFixedWidth(160);
    connect(row.name, &QLineEdit::textEdited, this,
            [this, widget = row.widget](const QString& text) { rename(positionOf(widget), text); });
    layout->addWidget(row.name);

    auto* currency = new QLabel(QStringLiteral("$"), row.widget);
    setTone(*currency, TextTone::secondary);
    layout->addWidget(currency);

    row.price = new QLineEdit(row.widget);
    row.price->setObjectName("tierPriceField");
    row.price->setPlaceholderText(QStringLiteral("0.00"));
    row.price->setAccessibleName(tr("Tier price"));
    row.price->setFixedWidth(80);
    // Fires on Enter or when focus leaves, so the "1" on the way to "12.50" is not stored as a
    // price.
    connect(row.price, &QLineEdit::editingFinished, this,
            [this, widget = row.widget] { commitPrice(positionOf(widget)); });
    layout->addWidget(row.price);

    row.remove = new QToolButton(row.widget);
    row.remove->setObjectName("deleteTierButton");
    row.remove->setAutoRaise(true);
    row.remove->setIcon(tintedSymbolIcon("trash", toneColor(TextTone::red, palette()), 32));
    row.remove->setAccessibleName(tr("Delete tier"));
    row.remove->setToolTip(tr("Delete tier"));
    connect(row.remove, &QToolButton::clicked, this, [this, widget = row.widget] { remove(positionOf(widget)); });
    layout->addWidget(row.remove);
    layout->addStretch(1);

    rowList_->addWidget(row.widget);
    rows_.push_back(row);
}

// An unknown widget gives rows_.size(). That is never below assignedUnder_.size(), because
// showDraft adds rows before it resizes, so the callers' bound check turns it away.
std::size_t PriceTiersSection::positionOf(const QWidget* rowWidget) const {
    const auto found = std::ranges::find(rows_, rowWidget, &Row::widget);
    return static_cast<std::size_t>(found - rows_.begin());
}

void PriceTiersSection::showDraft() {
    const Theme& draft = model_.draft();
    const std::size_t count = tierCount(draft);
    // Rows beyond the list stay hidden for later: a row's own delete button may be the one
    // that shortened the list.
    while (rows_.size() < count) addRow();
    for (std::size_t position = 0; position < rows_.size(); ++position) {
        rows_[position].widget->setVisible(position < count);
        // A price typed for a tier that is gone must not come back when the row is used again: the
        // check below skips modified fields, so the old text would stay on the new tier.
        if (position >= count) rows_[position].price->setModified(false);
    }
    assignedUnder_.resize(count);
    for (std::size_t position = 0; position < count; ++position) {
        const std::string name = themebuilder::tierName(draft, position);
        // An empty name leaves the last one in place. When "Gold" is cleared and "P" typed, rename
        // still hands "Gold" to renameTier as the name to move from.
        if (!name.empty()) assignedUnder_[position] = name;
        Row& row = rows_[position];
        // Rows change in place, so a field being typed in keeps its focus and cursor.
        const QString shownName = QString::fromStdString(name);
        if (row.name->text() != shownName) {
            const QSignalBlocker quiet(row.name);
            row.name->setText(shownName);
        }
        const QString shownPrice = priceText(themebuilder::tierPrice(draft, position));
        // Typing sets the modified flag and setText clears it. A half-typed price therefore
        // survives a draft change made elsewhere, such as in a name field.
        if (!row.price->isModified() && row.price->text() != shownPrice) {
            const QSignalBlocker quiet(row.price);
            row.price->setText(shownPrice);
        }
    }
    legacyNotice_->setVisible(themebuilder::hasLegacyPremiumMarks(draft));
}

// The entry is both input and output: renameTier receives the name the backgrounds are filed under
// so far, and its result replaces it for the next keystroke.
void PriceTiersSection::rename(std::size_t position, const QString& text) {
    if (position >= assignedUnder_.size()) return;
    editDraft(model_, [&](Theme& theme) {
        assignedUnder_[position] = themebuilder::renameTier(theme, position, text.toStdString(), assignedUnder_[position]);
    });
}

// Text that is no number in the locale, such as "abc", leaves the draft alone, and the field goes
// back to the draft's price.
void PriceTiersSection::commitPrice(std::size_t position) {
    if (position >= assignedUnder_.size()) return;
    QLineEdit* field = rows_[position].price;
    bool readable = false;
    const double typed = QLocale().toDouble(field->text().trimmed(), &readable);
    if (readable) editDraft(model_, [&](Theme& theme) { themebuilder::setTierPrice(theme, position, typed); });
    // What was stored (or kept) replaces the text typed.
    const QSignalBlocker quiet(field);
    // The field was still marked modified during the edit, so showDraft passed it over. Setting
    // the text here shows the draft's value, 7.5 as "7.50", and clears the mark so that
    // commitEdits does not write it again.
    field->setText(priceText(themebuilder::tierPrice(model_.draft(), position)));
}

// Untouched fields are skipped: a price of 4.999 shows as "5.00", and writing that text back would
// change it.
void PriceTiersSection::commitEdits() {
    for (std::size_t position = 0; position < assignedUnder_.size(); ++position) {
        if (rows_[position].price->isModified()) commitPrice(position);
    }
}

void PriceTiersSection::remove(std::size_t position) {
    if (position >= assignedUnder_.size()) return;
    // Rows stay in place and tiers move up: a price typed below would land on the tier
    // that takes its row. It goes to its own tier first.
    commitEdits();
    // The name is copied before its entry goes, and the entry goes before the draft changes, so
    // showDraft finds names and tiers lined up. With entries A, B, C and B's field cleared,
    // deleting A must leave B, C; otherwise the nameless tier would keep "A".
    const std::string under = assignedUnder_[position];
    assignedUnder_.erase(assignedUnder_.begin() + static_cast<std::ptrdiff_t>(position));
    editDraft(model_, [&](Theme& theme) { themebuilder::deleteTier(theme, position, under); });
}

}  // namespace mevo
