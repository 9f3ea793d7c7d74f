/*
 * Builds the rows that override one slot's label text, colours and, for a heading, text size, and
 * writes each change into that slot's style in the draft. The kind picks the rows once, in the
 * constructor. Edits leave through write or, for a cancelled colour picker, through a restorer;
 * values come back through show. The widget does not listen to the model itself, so its owner must
 * call show after the draft changes.
 */
#include "ui/themebuilder/advanced/inspector/StandardLookRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/ThemeColors.h"
#include "models/themebuilder/SlotStyleEdits.h"
#include "models/themebuilder/ValueLabels.h"
#include "ui/common/FixedColors.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"
#include "ui/themebuilder/advanced/kit/StoredColorWell.h"

namespace mevo {
namespace {

using themebuilder::StandardLookKind;
using ColorField = std::optional<std::string> ThemeSlotStyle::*;

constexpr int kMinimumSize = 10;
constexpr int kMaximumSize = 48;

// What a colour row shows while its field is unset, and while it holds no colour.
struct RowFallbacks {
    // The two differ where an unset field follows a theme colour: text that cannot be read as a
    // colour then gets the fixed colour instead.
    QColor unset;
    QColor unreadable;
};

// Chooses what a well displays when the stored field gives no colour; nothing here is written to
// the draft. The kind is tested first, so a heading's text colour takes the heading default, while
// the same field on a secondary button falls through to the accent. Button text follows the
// theme's background, and the remaining fields follow its accent.
RowFallbacks fallbacksFor(const Theme& draft, const std::string& slotKey, StandardLookKind kind, ColorField field) {
    if (kind == StandardLookKind::heading) {
        const QColor heading = toQColor(themebuilder::headingDefaultColor(draft, slotKey));
        return {heading, heading};
    }
    if (field == &ThemeSlotStyle::buttonTextColor) {
        return {themeColor(draft.background, FixedColor::black), fixedColor(FixedColor::black)};
    }
    return {themeColor(draft.accent, FixedColor::yellow), fixedColor(FixedColor::yellow)};
}

// Gives the name that ends up in the object names of the row's controls, such as
// "colorWell_borderColor" and "reset_borderColor". The last return takes whatever is not matched
// above, so a further colour field needs its own line or it would share the name "textColor".
std::string_view fieldName(ColorField field) {
    if (field == &ThemeSlotStyle::buttonColor) return "buttonColor";
    if (field == &ThemeSlotStyle::buttonTextColor) return "buttonTextColor";
    if (field == &ThemeSlotStyle::borderColor) return "borderColor";
    return "textColor";
}

}  // namespace

StandardLookRows::StandardLookRows(ThemeBuilderViewModel& model, DialogPresenter& dialogs, std::string slotKey,
                                   StandardLookKind kind, QWidget* parent)
    : QWidget(parent), model_(model), slot_(std::move(slotKey)), kind_(kind) {
    setObjectName("standardLookRows");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    label_ = optionalTextBlock("text", {tr("Label text"), tr("Default"), tr("Reset label"), {}}, this);
    connect(label_.field, &QLineEdit::textEdited, this,
            [this](const QString& typed) { write(&ThemeSlotStyle::text, typedValue(typed)); });
    connect(label_.reset, &QToolButton::clicked, this, [this] { write<std::string>(&ThemeSlotStyle::text, {}); });
    column->addWidget(label_.block);

    // Each row is appended to the layout as it is made, so the order here is the order on screen,
    // and colors_ keeps it for show.
    switch (kind_) {
        case StandardLookKind::heading:
            colors_.push_back(colorRow(dialogs, &ThemeSlotStyle::textColor, tr("Text color")));
            break;
        case StandardLookKind::mainButton:
            colors_.push_back(colorRow(dialogs, &ThemeSlotStyle::buttonColor, tr("Button color")));
            colors_.push_back(colorRow(dialogs, &ThemeSlotStyle::buttonTextColor, tr("Button text color")));
            break;
        case StandardLookKind::secondaryButton:
            colors_.push_back(colorRow(dialogs, &ThemeSlotStyle::textColor, tr("Text color")));
            colors_.push_back(colorRow(dialogs, &ThemeSlotStyle::borderColor, tr("Border color")));
            break;
    }
    if (kind_ == StandardLookKind::heading) addSizeRow();
    // Runs after all rows exist, since show fills only the rows it finds in colors_ and
    // resetSize_.
    show(model_.draft());
}

// Makes one swatch with its caption and reset link, and ties both controls to the same style
// field. The returned pointers are not owned: the widgets belong to the row, and the
// StoredColorWell belongs to its well.
StandardLookRows::ColorRow StandardLookRows::colorRow(DialogPresenter& dialogs, ColorField field,
                                                      const QString& label) {
    const std::string_view name = fieldName(field);
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* well = draftColorWell(dialogs, name, {}, row);
    // The swatch alone: the stored text would not fit beside the label in the column.
    if (auto* text = well->findChild<QLabel*>("colorText")) text->hide();
    well->findChild<QWidget*>("colorSwatch")->setAccessibleName(label);
    line->addWidget(well);
    auto* caption = new QLabel(label, row);
    caption->setFont(scaledFont(caption->font(), 0.95));
    line->addWidget(caption);
    line->addStretch(1);
    ColorRow made;
    made.field = field;
    made.reset = resetLink(name, row);
    line->addWidget(made.reset);
    made.well = new StoredColorWell(
        well, [this, field](const std::string& hex) { write<std::string>(field, hex); },
        [this] {
            // Runs when the swatch is pressed and copies all slot styles as they are at that
            // moment. The returned function puts the whole copy back, so an entry that a passing
            // colour created for this slot disappears again, which clearing the one field might
            // not achieve.
            return [this, styles = model_.draft().slotStyles] {
                editDraft(model_, [&](Theme& draft) { draft.slotStyles = styles; });
            };
        });
    connect(made.reset, &QToolButton::clicked, this, [this, field] { write<std::string>(field, {}); });
    layout()->addWidget(row);
    return made;
}

void StandardLookRows::addSizeRow() {
    // The row sets the slider's range before the handler below is connected. A new slider stands
    // at 0 and jumps to 10 when it gets the range 10 to 48; with the handler already in place,
    // that jump would store a size nobody chose.
    size_ = sliderRow("textSize", tr("Size"), kMinimumSize, kMaximumSize, {30, 40, 6}, this);
    // valueChanged covers dragging, keys and the wheel alike, but also fires for setValue, which
    // is why show sets the slider with its signals blocked.
    connect(size_.slider, &QSlider::valueChanged, this,
            [this](int points) { write<double>(&ThemeSlotStyle::textSize, themebuilder::roundedToWhole(points)); });
    layout()->addWidget(size_.row);
    resetSize_ = resetLink("textSize", this);
    resetSize_->setText(tr("Reset size"));
    connect(resetSize_, &QToolButton::clicked, this, [this] { write<double>(&ThemeSlotStyle::textSize, {}); });
    // QLayout's own addWidget takes no alignment, hence the cast. It holds because the constructor
    // gives this widget a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(resetSize_, 0, Qt::AlignLeft);
}

// Puts the slot's stored values, or their defaults, into the existing controls without writing the
// draft. The name hides QWidget::show() for callers that hold a StandardLookRows, so visibility
// has to be set another way, such as setVisible.
void StandardLookRows::show(const Theme& draft) {
    // Null when the slot has no style entry; each field below then counts as unset.
    const ThemeSlotStyle* style = themebuilder::slotStyleOf(draft, slot_);
    showOptionalText(label_, style ? style->text : std::nullopt);
    for (const auto& row : colors_) {
        const std::optional<std::string> stored = style ? style->*row.field : std::nullopt;
        const auto fallbacks = fallbacksFor(draft, slot_, kind_, row.field);
        const auto parsed = stored ? colorFromHex(*stored) : std::nullopt;
        // Three cases: a stored text that parses shows its own colour, one that does not parse
        // shows the unreadable fallback, and no stored text shows the unset fallback. The reset
        // link appears in the first two, so an unreadable value can still be cleared.
        row.well->show(parsed ? toQColor(*parsed) : stored ? fallbacks.unreadable : fallbacks.unset);
        row.reset->setVisible(stored.has_value());
    }
    // Only a heading gets a size row; for the other kinds this pointer stays null and size_ holds
    // no widgets.
    if (resetSize_) {
        const std::optional<double> stored = style ? style->textSize : std::nullopt;
        const double points = stored.value_or(themebuilder::headingDefaultSize(draft, slot_));
        showQuietly(size_.slider, [&](QSlider& slider) {
            slider.setValue(themebuilder::sliderPosition(points, 1, kMinimumSize, kMaximumSize));
        });
        size_.value->setText(QString::fromStdString(themebuilder::pointSizeLabel(points, kMinimumSize, kMaximumSize)));
        resetSize_->setVisible(stored.has_value());
    }
}

// The one path by which the rows set or clear a field; an empty optional clears it. Callers that
// pass a bare string or number must name T, because the compiler cannot deduce it through the
// conversion to optional. The definition can stay in this source file since only this class's own
// methods use it.
template <typename T>
void StandardLookRows::write(std::optional<T> ThemeSlotStyle::*field, std::optional<T> value) {
    editDraft(model_, [&](Theme& draft) { themebuilder::writeSlotStyleField(draft, slot_, field, std::move(value)); });
}

}  // namespace mevo
