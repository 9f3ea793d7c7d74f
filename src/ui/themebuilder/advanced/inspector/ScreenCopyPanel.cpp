/*
 * Edits two optional texts of the theme draft through a pair of identical text blocks. Typing or
 * resetting writes to the draft at once through editDraft, and the model's draftChanged signal
 * brings the panel back in line with it. The handlers leave the widgets alone, so the draft stays
 * the single source of what is shown.
 */
#include "ui/themebuilder/advanced/inspector/ScreenCopyPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/advanced/inspector/InspectorText.h"

namespace mevo {

ScreenCopyPanel::ScreenCopyPanel(ThemeBuilderViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("screenCopyPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(calloutTitle(tr("Screen copy"), this));
    column->addWidget(captionText(tr("Custom headline and body text shown on the email-entry screen. Leave blank to "
                                     "use the kiosk's built-in default for each field."),
                                  TextTone::secondary, this));
    column->addWidget(horizontalDivider(this));
    // textBlock appends to the panel's layout, so the order of these calls among the addWidget
    // calls is the order on screen.
    headline_ = textBlock(&Theme::emailCaptureTitle, "emailCaptureTitle",
                          {tr("Headline"), tr("e.g. ENJOY A FREE VIDEO WITH YOUR PHOTO!"), tr("Reset to default"),
                           tr("Removes the custom headline \u2014 kiosk uses its built-in text")});
    body_ = textBlock(&Theme::emailCaptureBody, "emailCaptureBody",
                      {tr("Body / subtitle"), tr("Supporting text below the headline"), tr("Reset to default"), {}});
    column->addWidget(horizontalDivider(this));
    column->addWidget(captionText(tr("Text color \u2014 set in the Text Colors section for this screen."),
                                  TextTone::secondary, this));
    column->addWidget(captionText(tr("Use Save above to apply text changes."), TextTone::secondary, this));
    connect(&model_, &ThemeBuilderViewModel::draftChanged, this, &ScreenCopyPanel::showDraft);
    // The signal reports only later changes, so the draft's present texts are filled in here.
    showDraft();
}

// The member pointer selects which text of the theme the block edits, so both blocks share one
// write path. The layout must already be set on the panel, because the block is added to it here.
OptionalTextBlock ScreenCopyPanel::textBlock(std::optional<std::string> Theme::*field, std::string_view name,
                                             const OptionalTextTexts& texts) {
    auto block = optionalTextBlock(name, texts, this);
    // Captures the panel and the member pointer by value. Each connection keeps its own copy of
    // this function, which therefore outlives the call that made it.
    const auto write = [this, field](std::optional<std::string> value) {
        editDraft(model_, [&](Theme& draft) { draft.*field = std::move(value); });
    };
    // textEdited fires for the user's typing but not for setText, so showing the draft cannot
    // write it back.
    connect(block.field, &QLineEdit::textEdited, this, [write](const QString& typed) { write(typedValue(typed)); });
    // Only the draft is cleared here. The field empties and the link hides when showDraft next
    // runs.
    connect(block.reset, &QToolButton::clicked, this, [write] { write(std::nullopt); });
    layout()->addWidget(block.block);
    return block;
}

void ScreenCopyPanel::showDraft() {
    showOptionalText(headline_, model_.draft().emailCaptureTitle);
    showOptionalText(body_, model_.draft().emailCaptureBody);
}

}  // namespace mevo
