/*
 * Shows and edits one theme colour through a ColorRowSpec, whose functions read, replace and write
 * the value, so the same widget serves plain members, optional members and text colour entries. A
 * pick or a reset goes through write into the draft. The model's change signal then runs refresh,
 * which reads the draft back into the well, so the draft stays the one source of what is shown.
 */
#include "ui/themebuilder/advanced/settings/SettingsColorRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "models/themebuilder/ScreenSettingsValues.h"
#include "ui/common/FixedColors.h"
#include "ui/themebuilder/ColorWell.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/advanced/kit/InspectorKit.h"

namespace mevo {

// The spec is moved into spec_ before the body runs, so the body has to read spec_; the
// parameter's strings and functions may be empty by then.
SettingsColorRow::SettingsColorRow(ThemeBuilderViewModel& model, DialogPresenter& dialogs, ColorRowSpec spec,
                                   QWidget* parent)
    : QWidget(parent), model_(model), spec_(std::move(spec)) {
    setObjectName(controlName("colorRow", spec_.field));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    well_ = draftColorWell(dialogs, spec_.field, spec_.label, this);
    // The label beside the well shows the name instead, since it can wrap over several lines.
    well_->setTextVisible(false);
    row->addWidget(well_);
    auto* label = new QLabel(spec_.label, this);
    label->setObjectName("colorRowLabel");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(label, 1);
    // A row without a reset tooltip gets no Reset link, which is why refresh tests reset_ before
    // using it.
    if (!spec_.resetTooltip.isEmpty()) {
        reset_ = resetLink(spec_.field, this);
        reset_->setToolTip(spec_.resetTooltip);
        row->addWidget(reset_);
        connect(reset_, &QToolButton::clicked, this, [this] { write(std::nullopt); });
    }
    connect(well_, &ColorWell::colorTextEdited, this, [this](const QString& text) {
        // A cancelled pick puts back the text from before: empty where the value was unset.
        write(text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString()));
    });
    connect(&model_, &ThemeBuilderViewModel::draftChanged, this, &SettingsColorRow::refresh);
    // The signal reports later changes only, so the current draft is shown here once.
    refresh();
}

void SettingsColorRow::refresh() {
    const Theme& draft = model_.draft();
    const auto value = spec_.value(draft);
    // The stored value and the shown colour are kept apart. With cartBarColor unset, the well's
    // text is empty and Reset is hidden, while the swatch can still show the theme's background. A
    // spec without a fallback function passes an empty string, and the fixed colour stands in when
    // no colour results.
    const auto shown = themebuilder::shownRowColor(value, spec_.fallback ? spec_.fallback(draft) : std::string());
    showQuietly(well_, [&](ColorWell& well) {
        well.setColorText(QString::fromStdString(value.value_or("")));
        well.showColor(shown ? toQColor(*shown) : spec_.fixed);
    });
    if (reset_) reset_->setVisible(value.has_value());
}

// Leaves the well alone: the new value comes back through draftChanged and refresh.
void SettingsColorRow::write(const std::optional<std::string>& value) {
    editDraft(model_, [&](Theme& draft) { spec_.write(draft, value); });
}

ColorRowSpec optionalColorRow(std::string field, const QString& label, QColor fixed, const QString& resetTooltip,
                              std::optional<std::string> Theme::*value, std::string Theme::*fallback) {
    // Stores what it is given, none included, so a reset really unsets the member. The lambdas
    // keep member pointers and not a Theme, so they work on whichever draft is passed in.
    return {
        .field = std::move(field),
        .label = label,
        .fixed = fixed,
        .resetTooltip = resetTooltip,
        .value = [value](const Theme& draft) { return draft.*value; },
        .fallback = [fallback](const Theme& draft) { return draft.*fallback; },
        .write = [value](Theme& draft, const std::optional<std::string>& written) { draft.*value = written; },
    };
}

// The key is captured by value because the spec outlives this call. It also names the field: a key
// "title" gives "textColors.title".
ColorRowSpec textColorRow(const std::string& key, const QString& label, bool onPrimary, const QString& resetTooltip) {
    return {
        .field = "textColors." + key,
        .label = label,
        .fixed = Qt::white,
        .resetTooltip = resetTooltip,
        .value = [key](const Theme& draft) { return themebuilder::textColorEntry(draft, key); },
        .fallback =
            [onPrimary](const Theme& draft) { return onPrimary ? draft.textOnPrimary : draft.textOnBackground; },
        .write =
            [key](Theme& draft, const std::optional<std::string>& value) {
                // None takes the reset path, so the row never passes an empty optional on as a
                // colour.
                if (value) {
                    themebuilder::setTextColorEntry(draft, key, *value);
                } else {
                    themebuilder::resetTextColorEntry(draft, key);
                }
            },
    };
}

}  // namespace mevo
