/*
 * Shows and edits the presentation settings of one package in the theme draft. Controls write
 * through changeDraft under the row's PLU, and refresh reads the draft back into them with signals
 * blocked, so that showing a value is never taken for an edit. The block under the canvas step
 * picker depends on the kind: buildBlock creates its pickers, and refresh then finds them by
 * object name through the tables below. A picker therefore needs the same name in the table and
 * where it is built.
 */
#include "ui/themebuilder/editor/PackagePresentationRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "models/themebuilder/PackageSectionEdits.h"
#include "models/themebuilder/TemplatePairRules.h"
#include "ui/common/PackagePickers.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/DesignOptionList.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/PresentationWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

namespace parts = package_section;
namespace tb = themebuilder;

// The kind is stored as the picker's item data and compared in buildBlock; the title is only for
// display. A kind without an entry here would leave the picker blank.
struct KindItem {
    const char* title;
    const char* kind;
};
constexpr KindItem kKinds[] = {
    {"No canvas step", tb::kCanvasNone},
    {"Logo toggle", tb::kCanvasToggleable},
    {"Fixed canvas", tb::kCanvasFixed},
    {"Choose a design", tb::kCanvasSelectable},
};

// The pickers of a kind block: the pair field each one shows and writes.
struct TemplateField {
    const char* name;
    // An entry sets exactly one of the two members: text for a plain field of the pair,
    // optionalText for one that may be absent. Reading and writing both choose their function by
    // which one is set.
    tb::PairText text = nullptr;
    tb::PairOptionalText optionalText = nullptr;
    // Selects the wording of the empty item: "same as preview" for print templates and "no
    // template" for the others.
    bool print = false;
};
// withLogo is listed twice: the toggle block's "With logo" picker and the fixed block's preview
// picker edit the same field. The two never stand in one block.
constexpr TemplateField kTemplateFields[] = {
    {"withLogoPicker", &ThemeTemplatePair::withLogo},
    {"withLogoPrintPicker", nullptr, &ThemeTemplatePair::printWithLogo, true},
    {"withoutPicker", &ThemeTemplatePair::without},
    {"withoutPrintPicker", nullptr, &ThemeTemplatePair::printWithout, true},
    {"previewTemplatePicker", &ThemeTemplatePair::withLogo},
};
constexpr std::pair<const char*, tb::PairOptionalText> kPackageFields[] = {
    {"logoPackagePicker", &ThemeTemplatePair::logoPlu},
    {"printPackagePicker", &ThemeTemplatePair::printPlu},
};

// Returns null for a name outside the table, which refresh uses to pass over the package pickers.
// The pointer goes into a constant table, so handlers may keep it.
const TemplateField* templateField(const QString& name) {
    for (const auto& field : kTemplateFields) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

}  // namespace

// Creates the controls that exist for all kinds and leaves the block empty. The closing refresh
// fills in the values and builds the block for the current kind, so it has to come after all the
// controls are created.
PackagePresentationRow::PackagePresentationRow(ThemeBuilderEditor& editor, const PackageInfo& choice, QWidget* parent)
    : QWidget(parent), editor_(editor), plu_(choice.pluCode) {
    setObjectName("PackagePresentationRow");
    setProperty("plu", QString::fromStdString(plu_));
    auto* layout = parts::column(this, 8);
    layout->setContentsMargins(0, 2, 0, 2);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(parts::rowHeading(choice, this));
    header->addStretch(1);
    canvasStep_ = presentation::picker("canvasStepPicker", 300, this);
    canvasStep_->setAccessibleName(tr("Canvas step"));
    for (const auto& item : kKinds) canvasStep_->addItem(tr(item.title), QString::fromUtf8(item.kind));
    header->addWidget(canvasStep_);
    layout->addLayout(header);
    // The handler changes the draft and nothing else; swapping the block is left to refresh, which
    // compares the kinds.
    presentation::onChosen(canvasStep_, this, [this](const std::string& kind) {
        changeDraft([&](Theme& draft) { tb::setCanvasStepKind(draft, plu_, kind); });
    });

    block_ = new QWidget(this);
    blockLayout_ = parts::column(block_, 8);
    layout->addWidget(block_);

    backgrounds_ = presentation::smallToggle(tr("Enable background removal"), "backgroundsToggle", this);
    backgroundsRow_ = presentation::line(tr("Backgrounds:"), backgrounds_, this);
    layout->addWidget(backgroundsRow_);
    // toggled also fires when code sets the box, unlike a click. This is why refresh has to block
    // signals around setChecked.
    connect(backgrounds_, &QCheckBox::toggled, this, [this](bool on) {
        changeDraft([&](Theme& draft) { tb::setPairFlag(draft, plu_, &ThemeTemplatePair::backgroundsEnabled, on); });
    });

    digital_ = presentation::smallToggle(tr("Collect if not yet captured"), "digitalInfoToggle", this);
    layout->addWidget(presentation::line(tr("Digital info:"), digital_, this));
    connect(digital_, &QCheckBox::toggled, this, [this](bool on) {
        changeDraft([&](Theme& draft) { tb::setPackageListed(draft.digitalPackagePlus, plu_, on); });
    });

    entitlements_ = new QSpinBox(this);
    entitlements_->setObjectName("entitlementsStepper");
    // The spin box clamps to this range. A larger stored count is shown as the maximum, and since
    // refresh blocks signals, showing it doesn't alter the draft.
    entitlements_->setRange(0, tb::kMaxEntitlements);
    entitlements_->setMinimumWidth(64);
    entitlements_->setMaximumWidth(120);
    entitlements_->setFont(parts::captionFont(entitlements_->font()));
    layout->addWidget(presentation::line(tr("Entitlements:"), entitlements_, this));
    connect(entitlements_, &QSpinBox::valueChanged, this, [this](int count) {
        changeDraft([&](Theme& draft) { tb::setPackageEntitlement(draft, plu_, count); });
    });

    noJob_ = presentation::smallToggle(tr("Don't create a print job"), "noPrintJobToggle", this);
    layout->addWidget(presentation::line(tr("No print job:"), noJob_, this));
    connect(noJob_, &QCheckBox::toggled, this, [this](bool on) {
        changeDraft([&](Theme& draft) { tb::setPackageListed(draft.noJobPackagePlus, plu_, on); });
    });

    online_ = presentation::smallToggle(tr("Customer picks their photo online"), "onlinePackageToggle", this);
    online_->setToolTip(
        tr("Nothing prints here. Galvora is told this package was bought, and the customer finds it waiting on the "
           "online gallery at no charge. The package needs the same code on the account's price list."));
    layout->addWidget(presentation::line(tr("Online package:"), online_, this));
    connect(online_, &QCheckBox::toggled, this,
            [this](bool on) { changeDraft([&](Theme& draft) { draft.setOnlinePackage(plu_, on); }); });
    refresh();
}

void PackagePresentationRow::changeDraft(const std::function<void(Theme&)>& edit) { editor_.changeDraft(edit); }

// The name must be in kTemplateFields: the handler uses the entry without a null check. The new
// picker has no items yet; refresh fills it after the block is built.
QComboBox* PackagePresentationRow::templateRow(const QString& label, const char* name) {
    auto* box = presentation::picker(name, 260, block_);
    blockLayout_->addWidget(presentation::line(label, box, block_));
    const TemplateField* field = templateField(QString::fromUtf8(name));
    presentation::onChosen(box, this, [this, field](const std::string& chosen) {
        changeDraft([&](Theme& draft) {
            // One of these two lines takes effect, as a table entry has one member set.
            if (field->text) tb::setPairText(draft, plu_, field->text, chosen);
            if (field->optionalText) tb::setPairOptionalText(draft, plu_, field->optionalText, chosen);
        });
    });
    return box;
}

// Works like templateRow for fields that hold a package's PLU. The name must be in kPackageFields,
// or the member stays null and the handler has no field to write.
QComboBox* PackagePresentationRow::packageRow(const QString& label, const char* name) {
    auto* box = presentation::picker(name, 260, block_);
    blockLayout_->addWidget(presentation::line(label, box, block_));
    tb::PairOptionalText member = nullptr;
    for (const auto& [fieldName, field] : kPackageFields) {
        // Converting to QString compares the text; two plain char pointers would be compared by
        // address.
        if (QString::fromUtf8(fieldName) == name) member = field;
    }
    presentation::onChosen(box, this, [this, member](const std::string& chosen) {
        changeDraft([&](Theme& draft) { tb::setPairOptionalText(draft, plu_, member, chosen); });
    });
    return box;
}

// Replaces the whole block with the controls of the given kind, without values. It is called from
// refresh, which fills them in straight afterwards.
void PackagePresentationRow::buildBlock(const std::string& kind) {
    presentation::dropRows(blockLayout_);
    // The old widgets go with the dropped rows, so these pointers are cleared before anything is
    // built; refresh takes a non-null pointer as a sign that the control exists.
    fixedLogo_ = nullptr;
    designs_ = nullptr;
    blockKind_ = kind;
    // Decided once per build. The section rebuilds its rows when the package choices change, so an
    // open block doesn't keep an outdated answer.
    const bool packages = !parts::choices(editor_).empty();
    if (kind == tb::kCanvasToggleable) {
        templateRow(tr("With logo:"), "withLogoPicker");
        templateRow(tr("\u2192 prints as:"), "withLogoPrintPicker");
        templateRow(tr("Without logo:"), "withoutPicker");
        templateRow(tr("\u2192 prints as:"), "withoutPrintPicker");
        if (packages) {
            packageRow(tr("Logo package:"), "logoPackagePicker");
            packageRow(tr("Print package:"), "printPackagePicker");
        }
    } else if (kind == tb::kCanvasFixed) {
        // The tags "true" and "false" are a contract with the handler below and with refresh,
        // which selects a segment by the same strings.
        fixedLogo_ = new SegmentedPicker({{"With logo", "true"}, {"Without logo", "false"}}, block_);
        fixedLogo_->setObjectName("fixedLogoPicker");
        fixedLogo_->setMaximumWidth(200);
        blockLayout_->addWidget(presentation::line(tr("Logo:"), fixedLogo_, block_));
        connect(fixedLogo_, &SegmentedPicker::chosen, this, [this](const QString& tag) {
            changeDraft([&](Theme& draft) { tb::setFixedWithLogo(draft, plu_, tag == "true"); });
        });
        templateRow(tr("Preview Template:"), "previewTemplatePicker");
    } else if (kind == tb::kCanvasSelectable) {
        designs_ = new DesignOptionList(editor_, plu_, block_);
        blockLayout_->addWidget(designs_);
    }
    block_->setVisible(kind != tb::kCanvasNone);
}

void PackagePresentationRow::refresh() {
    const Theme& draft = editor_.model().draft();
    const std::string kind = tb::canvasStepKind(draft, plu_);
    {
        const QSignalBlocker quiet(canvasStep_);
        canvasStep_->setCurrentIndex(canvasStep_->findData(QString::fromStdString(kind)));
    }
    // Has to come before the loop below, so that the loop fills the pickers of the new block.
    if (kind != blockKind_) buildBlock(kind);
    const auto& templates = editor_.model().availableTemplates();
    // Picks up the block's combo boxes by name, whichever kind built them. A name found in neither
    // table is left alone.
    for (auto* box : block_->findChildren<QComboBox*>()) {
        if (const TemplateField* field = templateField(box->objectName())) {
            const std::string stored =
                field->text ? tb::pairText(draft, plu_, field->text) : tb::pairOptionalText(draft, plu_, field->optionalText);
            presentation::showTemplatePicker(
                box, field->print ? tr("\u2014 same as preview \u2014") : tr("\u2014 no template \u2014"), templates,
                stored);
        }
        for (const auto& [name, member] : kPackageFields) {
            if (box->objectName() == name) {
                parts::showPackagePicker(box, tr("\u2014 none \u2014"), parts::choices(editor_),
                                         tb::pairOptionalText(draft, plu_, member));
            }
        }
    }
    if (fixedLogo_) fixedLogo_->setValue(tb::fixedWithLogo(draft, plu_) ? "true" : "false");
    if (designs_) designs_->refresh();

    // Background removal is offered for the kinds with a fixed or toggled canvas; for the others
    // the whole line disappears, while its stored flag is still read below.
    backgroundsRow_->setVisible(kind == tb::kCanvasToggleable || kind == tb::kCanvasFixed);
    const bool online = tb::packageListed(draft.onlinePackagePlus, plu_);
    const std::pair<QCheckBox*, bool> toggles[] = {
        {backgrounds_, tb::pairFlag(draft, plu_, &ThemeTemplatePair::backgroundsEnabled)},
        {digital_, tb::packageListed(draft.digitalPackagePlus, plu_)},
        {noJob_, tb::packageListed(draft.noJobPackagePlus, plu_)},
        {online_, online},
    };
    // Without the blocker, setChecked would fire toggled and write the value just read back into
    // the draft.
    for (const auto& [toggle, on] : toggles) {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(on);
    }
    // An online package can't have its print job flag edited here; the box still shows what the
    // list holds.
    noJob_->setEnabled(!online);
    const QSignalBlocker quiet(entitlements_);
    entitlements_->setValue(tb::packageEntitlement(draft, plu_));
}

}  // namespace mevo
