/*
 * Stacks a hint row with the language picker, the live preview and a footnote, and passes state
 * between the view model and the preview. The show methods push the model's draft and language, or
 * the screen, images and slot they are given, into the preview. Input goes the other way: the
 * picker and the dragged e-mail form write to the model, and a clicked slot leaves as a signal.
 * Nothing here listens to the model, so after a change in it the matching show method has to be
 * called.
 */
#include "ui/themebuilder/advanced/BuilderCanvas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "models/themebuilder/BuilderLoadKeys.h"
#include "ui/common/PackagePickers.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {

BuilderCanvas::BuilderCanvas(ThemeBuilderViewModel& model, BackgroundTask& tasks, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("builderCanvas");
    setMinimumWidth(430);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto* hint = new QHBoxLayout();
    hint->setContentsMargins(4, 0, 4, 0);
    auto* hintText = captionText(tr("Select from the list, or click any element on the preview"), TextTone::secondary,
                                 this);
    hintText->setObjectName("canvasHint");
    hint->addWidget(hintText, 1);
    languages_ = new SegmentedPicker({{"English", ""}, {"Español", "es"}, {"Français", "fr"}}, this);
    languages_->setObjectName("previewLanguagePicker");
    languages_->setToolTip(tr("See the screen as guests do after picking a language \u2014 Spanish and French "
                              "artwork swaps in where provided"));
    languages_->setAccessibleName(tr("Preview language"));
    languages_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(languages_, &SegmentedPicker::chosen, this, [this](const QString& tag) {
        // English has the empty tag and is stored as no language at all, while "es" is stored as
        // "es". showLanguage does the reverse with value_or("").
        model_.setPreviewLanguage(tag.isEmpty() ? std::nullopt : std::optional(tag.toStdString()));
    });
    hint->addWidget(languages_);
    column->addLayout(hint);

    preview_ = new AdvancedScreenPreview(tasks, this);
    preview_->setObjectName("screenPreview");
    connect(preview_, &AdvancedScreenPreview::slotClicked, this, &BuilderCanvas::slotClicked);
    column->addWidget(preview_, 1);

    auto* footnote = captionText(tr("Anything you don't customize keeps the standard themed look. Always check a "
                                    "real kiosk before an event."),
                                 TextTone::secondary, this);
    footnote->setObjectName("canvasFootnote");
    QFont smaller = footnote->font();
    smaller.setPointSizeF(smaller.pointSizeF() * 0.9);
    footnote->setFont(smaller);
    column->addWidget(footnote);

    // Both read the model, so it must be ready before this widget is built. The screen itself
    // comes later, through showScreen.
    showDraft();
    showLanguage();
}

void BuilderCanvas::showScreen(const ScreenArtworkCatalog::BuilderScreen& screen) {
    if (screen.key == "initialEmail") {
        emailFormCallback_ = [this](double x, double y) { storeEmailFormPosition(x, y); };
    } else {
        emailFormCallback_ = nullptr;
    }
    // Handed over on each change of screen, ahead of the screen itself, so a callback from the
    // prompt never stays behind on another screen.
    preview_->setEmailFormPositionChanged(emailFormCallback_);
    preview_->setScreen(screen);
}

void BuilderCanvas::showDraft() { preview_->setTheme(model_.draft()); }

void BuilderCanvas::showLanguage() {
    languages_->setValue(model_.previewLanguage().value_or(""));
    preview_->setLanguage(model_.previewLanguage());
}

void BuilderCanvas::showSlotImages(std::map<std::string, QString> locations) {
    preview_->setSlotImageLocations(std::move(locations));
}

void BuilderCanvas::showSelectedSlot(const std::optional<std::string>& slotKey) { preview_->setSelectedSlot(slotKey); }

void BuilderCanvas::storeEmailFormPosition(double x, double y) {
    // Two separate changes of the draft, as two edits are.
    Theme draft = model_.draft();
    draft.emailFormX = themebuilder::roundedToHundredths(x);
    model_.setDraft(draft);
    // Read again so that the change of y builds on what the model holds after the first write, not
    // on the older copy.
    draft = model_.draft();
    draft.emailFormY = themebuilder::roundedToHundredths(y);
    model_.setDraft(draft);
}

}  // namespace mevo
