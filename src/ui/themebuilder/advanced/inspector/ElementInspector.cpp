/*
 * Builds the settings column for one element and keeps it in step with the theme draft. Which
 * sections appear depends on the slot: the rules functions decide during construction, and a
 * section that doesn't apply leaves its member pointer null. Edits go out through the model, and
 * draftChanged leads back to showDraft, which updates the sections that exist. The graphic section
 * refreshes itself and takes no part in this.
 */
#include "ui/themebuilder/advanced/inspector/ElementInspector.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "models/ScreenArtworkCatalog.h"
#include "models/themebuilder/ElementInspectorRules.h"
#include "ui/common/AccessibleTextRole.h"
#include "ui/common/FixedColors.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/inspector/ElementGraphic.h"
#include "ui/themebuilder/advanced/inspector/FutureWatch.h"
#include "ui/themebuilder/advanced/inspector/InspectorText.h"
#include "ui/themebuilder/advanced/inspector/StandardLookRows.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"
#include "ui/themebuilder/advanced/kit/StoredColorWell.h"

namespace mevo {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// A draft without a hiddenSlots list hides nothing.
bool hiddenIn(const Theme& draft, const std::string& slotKey) {
    if (!draft.hiddenSlots) return false;
    return std::find(draft.hiddenSlots->begin(), draft.hiddenSlots->end(), slotKey) != draft.hiddenSlots->end();
}

}  // namespace

ElementInspector::ElementInspector(AdvancedThemeBuilder& builder, std::string slotKey, QWidget* parent)
    : QWidget(parent), builder_(builder), slot_(std::move(slotKey)) {
    setObjectName("elementInspector");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(header());
    addColorSection(*column);
    addVisibilitySection(*column);
    addStandardLookSection(*column);
    startSection(*column, tr("Graphic"), this);
    graphic_ = new ElementGraphic(builder_, slot_, this);
    column->addWidget(graphic_);
    connect(&builder_.model(), &ThemeBuilderViewModel::draftChanged, this, &ElementInspector::showDraft);
    // Comes last because the add methods set the pointers that showDraft tests; called earlier, it
    // would pass over sections still to be built.
    showDraft();
}

// The texts here depend on slot_ alone, so the header is built once and draft changes don't touch
// it. A slot without a size gets no badge.
QWidget* ElementInspector::header() {
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QLabel(text(ScreenArtworkCatalog::slotLabel(slot_)), header);
    title->setObjectName("inspectorTitle");
    markAsHeading(*title);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(scaledFont(title->font(), 1.1, QFont::DemiBold));
    column->addWidget(title);
    if (const auto badgeText = themebuilder::sizeBadge(slot_)) {
        auto* badge = new QLabel(text(*badgeText), header);
        badge->setObjectName("sizeBadge");
        badge->setTextFormat(Qt::PlainText);
        useSecondCaptionFont(*badge);
        const QColor secondary = systemSecondaryColor(palette());
        badge->setStyleSheet(QString("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 5px; }")
                                 .arg(styleSheetColor(secondary), styleSheetColor(withOpacity(secondary, 0.1))));
        column->addWidget(badge, 0, Qt::AlignLeft);
    }
    return header;
}

// The kind names the theme field by member pointer, so the same code serves the primary and the
// background colour. The cast needs a QVBoxLayout, which is what the constructor passes; the same
// holds for the other two sections.
void ElementInspector::addColorSection(QLayout& layout) {
    const auto kind = themebuilder::colorRowKind(slot_);
    if (!kind) return;
    auto& column = static_cast<QVBoxLayout&>(layout);
    startSection(column, tr("Color"), this);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    const std::string_view field = kind->field == &Theme::primary ? "primary" : "background";
    auto* well = draftColorWell(*builder_.services().dialogs, field, {}, this);
    // The row has its own label, so the well's text is hidden and its swatch takes the label as
    // accessible name.
    if (auto* shownText = well->findChild<QLabel*>("colorText")) shownText->hide();
    well->findChild<QWidget*>("colorSwatch")->setAccessibleName(text(kind->label));
    row->addWidget(well, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(2);
    auto* label = new QLabel(text(kind->label), this);
    label->setFont(scaledFont(label->font(), 0.95));
    lines->addWidget(label);
    lines->addWidget(captionText(tr("Applies across all screens."), TextTone::secondary, this));
    row->addLayout(lines, 1);
    column.addLayout(row);
    // The callbacks below outlive the local kind, so they get a copy of the member pointer.
    const auto member = kind->field;
    const auto write = [this, member](const std::string& hex) {
        editDraft(builder_.model(), [&](Theme& draft) { draft.*member = hex; });
    };
    // The last argument notes the stored string at the moment it is called and returns a function
    // that writes it back: called with "#112233" in the draft, it restores "#112233" whatever was
    // written since.
    color_ = new StoredColorWell(well, write, [this, member, write] {
        return [write, before = builder_.model().draft().*member] { write(before); };
    });
}

// A slot that can't be hidden gets neither switch nor notice. showDraft tests visibility_ alone
// before showHidden uses both, so the two must be created together.
void ElementInspector::addVisibilitySection(QLayout& layout) {
    if (!themebuilder::isHideable(slot_)) return;
    auto& column = static_cast<QVBoxLayout&>(layout);
    startSection(column, tr("Visibility"), this);
    visibility_ = new QCheckBox(tr("Hide this element on kiosks"), this);
    visibility_->setObjectName("visibilitySwitch");
    visibility_->setToolTip(tr("Kiosks won't show this element at all. Applies immediately \u2014 no Save needed. The "
                               "builder keeps a dashed outline so you can bring it back."));
    connect(visibility_, &QCheckBox::toggled, this, &ElementInspector::setHidden);
    column.addWidget(visibility_);
    hiddenNotice_ = new QWidget(this);
    hiddenNotice_->setObjectName("hiddenNotice");
    auto* line = new QHBoxLayout(hiddenNotice_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    auto* eye = new QLabel(hiddenNotice_);
    eye->setPixmap(tintedSymbol("eye.slash", toneColor(TextTone::orange, palette()), QFontMetrics(font()).height()));
    line->addWidget(eye, 0, Qt::AlignTop);
    line->addWidget(captionText(tr("Hidden \u2014 kiosks won't show this element."), TextTone::orange, hiddenNotice_), 1);
    column.addWidget(hiddenNotice_);
}

void ElementInspector::addStandardLookSection(QLayout& layout) {
    const auto kind = themebuilder::standardLookKind(slot_);
    if (!kind) return;
    auto& column = static_cast<QVBoxLayout&>(layout);
    startSection(column, tr("Standard look"), this);
    column.addWidget(captionText(tr("Style applied when no custom image is uploaded."), TextTone::secondary, this));
    look_ = new StandardLookRows(builder_.model(), *builder_.services().dialogs, slot_, *kind, this);
    column.addWidget(look_);
}

void ElementInspector::showDraft() {
    const Theme& draft = builder_.model().draft();
    if (color_) {
        // color_ is set only when colorRowKind gave a kind for slot_, and slot_ stays the same, so
        // there is a kind to read here.
        const auto kind = themebuilder::colorRowKind(slot_);
        const std::string& stored = draft.*(kind->field);
        const auto fallback = kind->fallsBackToBlue ? FixedColor::blue : FixedColor::black;
        color_->show(themeColor(stored, fallback));
    }
    if (visibility_) showHidden();
    if (look_) look_->show(draft);
}

// The notice follows the draft even while the switch is busy. toggled is wired to setHidden, so a
// bare setChecked that changes the box would start a model operation just from showing the draft.
void ElementInspector::showHidden() {
    const bool hidden = hiddenIn(builder_.model().draft(), slot_);
    // A switch waiting for its operation keeps what staff set until the answer.
    if (!visibility_->property("busy").toBool()) showQuietly(visibility_, [&](QCheckBox& box) { box.setChecked(hidden); });
    hiddenNotice_->setVisible(hidden);
}

// When the operation ends, busyUntilFinished clears the busy mark first and then calls showHidden,
// which sets the box from the draft. If a refusal left the draft as it was, a box that staff
// ticked goes back to unticked, as the slot still isn't listed.
void ElementInspector::setHidden(bool hidden) {
    busyUntilFinished(visibility_, nullptr, builder_.model().setElementHidden(slot_, hidden), [this] { showHidden(); });
}

}  // namespace mevo
