/*
 * Builds the bundle part of the theme editor and keeps it in step with the draft. Clicks and
 * typing go through changeDraft, and refresh, connected to the model's draftChanged, carries the
 * stored values back into the widgets. refresh rebuilds the blocks only when the signature of the
 * bundles differs from shown_; otherwise it updates the rows in place. Handlers hold bundle and
 * component positions rather than pointers, so a change in the number or order of entries has to
 * lead to a rebuild. The half-typed add form lives in the editor's state, outside the draft.
 */
#include "ui/themebuilder/editor/BundleEditorSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/themebuilder/PackageChoices.h"
#include "models/themebuilder/PackageLineupEdits.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;
using parts::column;

// Lists what decides the shape of the blocks, for comparison with shown_. Slot titles, choices and
// the chosen package are left out on purpose: they change while the user edits, and including them
// would rebuild the row under the cursor. A bundle b1 named Duo with PLU 900 and one slot c1 gives
// "b1\nDuo\n900", "c1\nslot" and an empty string. A draft without bundles gives an empty list.
std::vector<std::string> signature(const Theme& draft) {
    std::vector<std::string> out;
    for (const auto& bundle : draft.bundles.value_or(std::vector<ThemePackageBundle>{})) {
        out.push_back(bundle.id + "\n" + bundle.name + "\n" + bundle.plu);
        for (const auto& component : bundle.components) {
            // The kind is part of the entry because a slot row and a fixed row hold different
            // widgets.
            out.push_back(component.id + (themebuilder::isChoiceSlot(component) ? "\nslot" : "\nfixed"));
        }
        // The empty entry closes the bundle, so its components stay apart from the next bundle's.
        out.emplace_back();
    }
    return out;
}

// Bounds-checked lookup for rows that may carry outdated positions; null when the bundle or
// component no longer exists. The pointer leads into the draft, so it must not be kept across a
// change to it.
const ThemeBundleComponent* componentAt(const Theme& draft, std::size_t bundle, std::size_t component) {
    if (!draft.bundles || bundle >= draft.bundles->size()) return nullptr;
    const auto& components = (*draft.bundles)[bundle].components;
    return component < components.size() ? &components[component] : nullptr;
}

}  // namespace

BundleEditorSection::BundleEditorSection(ThemeBuilderEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("BundleEditorSection");
    auto* layout = column(this, 10);
    layout->addWidget(parts::helpLine(
        tr("A bundle sells at its own PLU and price, then explodes into real Zema packages at checkout \u2014 the "
           "print pipeline only ever sees individual jobs. Components are either a fixed package or a "
           "customer-choice slot (\"Pick your size!\")."),
        this));
    // The blocks get a holder of their own, so refresh can clear the layout from row 0 and search
    // for component rows without touching the help line or the form.
    auto* blocks = new QWidget(this);
    blocks_ = column(blocks, 8);
    layout->addWidget(blocks);

    auto* form = new QHBoxLayout;
    form->setSpacing(8);
    // Starting from the editor's state brings back a half-typed bundle when the section is built
    // again.
    name_ = new QLineEdit(QString::fromStdString(editor_.state().newBundleName), this);
    name_->setObjectName("newBundleName");
    name_->setPlaceholderText(tr("Bundle name"));
    name_->setAccessibleName(tr("New bundle name"));
    name_->setMaximumWidth(180);
    plu_ = new QLineEdit(QString::fromStdString(editor_.state().newBundlePlu), this);
    plu_->setObjectName("newBundlePlu");
    plu_->setPlaceholderText(tr("PLU"));
    plu_->setAccessibleName(tr("New bundle PLU"));
    plu_->setFixedWidth(90);
    add_ = new QPushButton(tr("Add bundle"), this);
    add_->setObjectName("addBundle");
    // Keeps Enter in a text field from pressing this button when the section sits in a dialog.
    add_->setAutoDefault(false);
    form->addWidget(name_);
    form->addWidget(plu_);
    form->addWidget(add_);
    form->addStretch(1);
    layout->addLayout(form);

    // Saves both fields to the editor's state and allows adding only while neither is empty.
    const auto formChanged = [this] {
        editor_.state().newBundleName = name_->text().toStdString();
        editor_.state().newBundlePlu = plu_->text().toStdString();
        add_->setEnabled(!name_->text().isEmpty() && !plu_->text().isEmpty());
    };
    connect(name_, &QLineEdit::textChanged, this, formChanged);
    connect(plu_, &QLineEdit::textChanged, this, formChanged);
    // The initial texts were set before the connections existed, so the button's first state has
    // to be worked out by hand.
    formChanged();
    connect(add_, &QPushButton::clicked, this, [this] {
        // These must be copies: clearing the fields below runs formChanged, which overwrites the
        // state they come from.
        const std::string name = editor_.state().newBundleName;
        const std::string plu = editor_.state().newBundlePlu;
        if (name.empty() || plu.empty()) return;
        editor_.changeDraft([&](Theme& draft) { themebuilder::addBundle(draft, name, plu); });
        // Clearing emits textChanged, which also empties the saved state and disables the button
        // again.
        name_->clear();
        plu_->clear();
    });
    auto& model = editor_.model();
    connect(&model, &ThemeBuilderViewModel::draftChanged, this, &BundleEditorSection::refresh);
    // A new package list leaves the signature as it is, so this path only refills the pickers.
    connect(&model, &ThemeBuilderViewModel::availablePackagesChanged, this, &BundleEditorSection::refresh);
    refresh();
}

// Works in two passes: first the blocks are rebuilt if their shape changed, then the stored values
// are written into the rows, new or old. New rows depend on the second pass, since componentRow
// leaves their values blank.
void BundleEditorSection::refresh() {
    const Theme& draft = editor_.model().draft();
    // On the first run shown_ is empty, so a draft without bundles builds nothing and one with
    // bundles builds every block.
    if (auto now = signature(draft); now != shown_) {
        parts::clearRows(blocks_, 0);
        for (std::size_t index = 0; index < draft.bundles.value_or(std::vector<ThemePackageBundle>{}).size(); ++index) {
            blocks_->addWidget(bundleBlock(index));
        }
        shown_ = std::move(now);
    }
    // Values change in place, so a slot title keeps focus while it is typed.
    const auto packages = themebuilder::packagesWithPlu(editor_.model().availablePackages());
    const auto labelled = parts::choices(editor_);
    // Rows are found by object name and carry their position as properties, so no separate list of
    // row pointers has to be kept in step.
    for (auto* row : blocks_->parentWidget()->findChildren<QWidget*>("BundleComponentRow")) {
        const auto bundle = row->property("bundle").value<std::size_t>();
        const auto index = row->property("component").value<std::size_t>();
        const ThemeBundleComponent* component = componentAt(draft, bundle, index);
        // Rows of a block on its way out are left alone.
        if (!component || row->parentWidget()->objectName() == "removedRow") continue;
        // A slot row has a title and a choice list, a fixed row has a combo box. The lookups for
        // the other kind return null and are skipped.
        if (auto* title = row->findChild<QLineEdit*>("slotTitle")) {
            const QString stored = QString::fromStdString(component->title.value_or(""));
            // setText moves the cursor to the end, so a title that already matches is left alone
            // while the user types in the middle of it.
            if (title->text() != stored) {
                const QSignalBlocker quiet(title);
                title->setText(stored);
            }
        }
        if (auto* choices = row->findChild<PackageListPicker*>()) {
            choices->setEntries(component->choices.value_or(std::vector<std::string>{}), packages, std::nullopt,
                                labelled);
        }
        // A component without a package passes an empty PLU along with the placeholder text.
        if (auto* fixed = row->findChild<QComboBox*>("fixedPackagePicker")) {
            parts::showPackagePicker(fixed, tr("\u2014 select package \u2014"), packages,
                                     component->packagePlu.value_or(""));
        }
    }
}

// Builds one bundle's block: name and PLU, a row per component, then the buttons that add
// components. The draft must have bundles and index must be in range, as neither is checked here;
// the loop in refresh ensures both. The reference to the bundle serves only during building, while
// the handlers keep the index.
QWidget* BundleEditorSection::bundleBlock(std::size_t index) {
    const ThemePackageBundle& bundle = (*editor_.model().draft().bundles)[index];
    auto* block = new QWidget(blocks_->parentWidget());
    block->setObjectName("BundleBlock");
    block->setProperty("bundleId", QString::fromStdString(bundle.id));
    auto* items = column(block, 8);
    auto* header = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    auto* name = new QLabel(QString::fromStdString(bundle.name), block);
    name->setObjectName("bundleName");
    // A name containing markup is shown as typed instead of being rendered.
    name->setTextFormat(Qt::PlainText);
    QFont font = name->font();
    font.setWeight(QFont::DemiBold);
    name->setFont(font);
    names->addWidget(name);
    names->addWidget(parts::pluLine(bundle.plu, block));
    header->addLayout(names);
    header->addStretch(1);
    auto* remove = parts::symbolButton("trash", tr("Remove bundle"), block);
    remove->setObjectName("removeBundle");
    header->addWidget(remove);
    items->addLayout(header);
    // Removing the first of three bundles moves the second from index 1 to 0. The signature then
    // differs, so refresh replaces the blocks and their captured indexes.
    connect(remove, &QToolButton::clicked, this, [this, index] {
        editor_.changeDraft([&](Theme& draft) { themebuilder::removeBundle(draft, index); });
    });
    for (std::size_t component = 0; component < bundle.components.size(); ++component) {
        items->addWidget(componentRow(index, component, block));
    }
    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    auto* caption = new QLabel(tr("Add:"), block);
    caption->setFont(parts::captionFont(caption->font()));
    setTone(*caption, TextTone::secondary);
    addRow->addWidget(caption);
    auto* fixed = new QPushButton(tr("Fixed package"), block);
    fixed->setObjectName("addFixedComponent");
    auto* slot = new QPushButton(tr("Choice slot"), block);
    slot->setObjectName("addChoiceSlot");
    for (auto* button : {fixed, slot}) {
        button->setAutoDefault(false);
        button->setFont(parts::captionFont(button->font()));
        addRow->addWidget(button);
    }
    addRow->addStretch(1);
    items->addLayout(addRow);
    // The new component alters the signature, so its row appears through a rebuild rather than
    // being inserted here.
    connect(fixed, &QPushButton::clicked, this, [this, index] {
        editor_.changeDraft([&](Theme& draft) { themebuilder::addFixedComponent(draft, index); });
    });
    connect(slot, &QPushButton::clicked, this, [this, index] {
        editor_.changeDraft([&](Theme& draft) { themebuilder::addChoiceSlot(draft, index); });
    });
    items->addSpacing(4);
    items->addWidget(horizontalDivider(block));
    items->addSpacing(4);
    return block;
}

// Builds the row for one component, with widgets chosen by its kind. Both positions must be valid
// in the current draft. The title, choices and selected package are not set here: refresh fills
// them right after building the blocks.
QWidget* BundleEditorSection::componentRow(std::size_t bundle, std::size_t component, QWidget* parent) {
    const ThemeBundleComponent& part = (*editor_.model().draft().bundles)[bundle].components[component];
    const bool slot = themebuilder::isChoiceSlot(part);
    auto* row = new QWidget(parent);
    row->setObjectName("BundleComponentRow");
    // Stored as std::size_t because refresh reads the properties back as that type to find the
    // component.
    row->setProperty("bundle", QVariant::fromValue(bundle));
    row->setProperty("component", QVariant::fromValue(component));
    row->setProperty("componentId", QString::fromStdString(part.id));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* kind = new QLabel(row);
    kind->setPixmap(symbolIcon(slot ? "list.bullet.circle" : "circle.fill").pixmap(14, 14));
    kind->setFixedWidth(18);
    kind->setAccessibleName(QString());
    line->addWidget(kind, 0, slot ? Qt::AlignTop : Qt::AlignVCenter);
    if (slot) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(4);
        auto* title = new QLineEdit(row);
        title->setObjectName("slotTitle");
        title->setPlaceholderText(tr("Slot title (e.g. \"Pick your size\")"));
        title->setAccessibleName(tr("Slot title"));
        title->setMaximumWidth(260);
        stack->addWidget(title);
        PackageListPicker::Look look;
        look.captionWidth = 0;
        look.addWidth = 70;
        auto* choices = new PackageListPicker(QString(), look, row);
        stack->addWidget(choices);
        line->addLayout(stack, 1);
        // textEdited fires for the user's typing but not for setText, so values shown by refresh
        // are not written back to the draft.
        connect(title, &QLineEdit::textEdited, this, [this, bundle, component](const QString& text) {
            editor_.changeDraft(
                [&](Theme& draft) { themebuilder::setSlotTitle(draft, bundle, component, text.toStdString()); });
        });
        // The request only changes the draft; the picker receives the new entries through
        // setEntries in refresh.
        connect(choices, &PackageListPicker::addRequested, this, [this, bundle, component](const QString& plu) {
            editor_.changeDraft(
                [&](Theme& draft) { themebuilder::addSlotChoice(draft, bundle, component, plu.toStdString()); });
        });
        connect(choices, &PackageListPicker::removeRequested, this, [this, bundle, component](const QString& plu) {
            editor_.changeDraft(
                [&](Theme& draft) { themebuilder::removeSlotChoice(draft, bundle, component, plu.toStdString()); });
        });
    } else {
        auto* picker = new QComboBox(row);
        picker->setObjectName("fixedPackagePicker");
        picker->setMaximumWidth(280);
        nameComboBox(*picker, tr("Package"));
        line->addWidget(picker);
        line->addStretch(1);
        // activated fires only when the user picks an entry, so selecting one from code does not
        // edit the draft. The PLU comes from the entry's data, not its visible text, and an entry
        // without data gives an empty string.
        connect(picker, &QComboBox::activated, this, [this, picker, bundle, component](int index) {
            const std::string plu = picker->itemData(index).toString().toStdString();
            editor_.changeDraft(
                [&](Theme& draft) { themebuilder::setComponentPackagePlu(draft, bundle, component, plu); });
        });
    }
    auto* remove = parts::symbolButton("minus.circle", tr("Remove component"), row);
    remove->setObjectName("removeComponent");
    line->addWidget(remove, 0, Qt::AlignTop);
    // Later components of the bundle move up by one, and the changed signature gives their rows
    // new positions.
    connect(remove, &QToolButton::clicked, this, [this, bundle, component] {
        editor_.changeDraft([&](Theme& draft) { themebuilder::removeComponent(draft, bundle, component); });
    });
    return row;
}

QWidget* bundleEditorSection(ThemeBuilderEditor& editor, QWidget* parent) {
    return new BundleEditorSection(editor, parent);
}

}  // namespace mevo
