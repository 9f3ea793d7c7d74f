/*
 * Builds a settings pane around a ThemeBuilderViewModel that it creates itself: a top row picks
 * and saves a theme, and below it sits either the form or a line saying there are no themes.
 * Controls write into the model's draft, the model signals back, and showEntries or showState then
 * copies the model's state into the widgets. Nothing is therefore kept in the widgets except a
 * price still being typed, which save() collects first. While the draft has unsaved changes the
 * theme picker is locked.
 */
#include "ui/themebuilder/BackgroundRemovalView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "models/themebuilder/BackgroundTiers.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/pane/PaneContext.h"
#include "ui/themebuilder/BackgroundsSection.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/EditStepOptions.h"
#include "ui/themebuilder/PriceTiersSection.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/ThemeDraftEdit.h"
#include "ui/themebuilder/ThemeReportAlert.h"
#include "ui/themebuilder/ThemeSectionCard.h"

namespace mevo {
namespace {

constexpr int kCardWidth = 720;

// Scales the label's own font, so a 10 pt font becomes 11 pt. With a null parent the caller owns
// the label.
QLabel* headline(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    label->setFont(font);
    setTone(*label, TextTone::secondary);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Takes over content: whatever parent it had, it ends up a child of the card, which itself belongs
// to parent.
ThemeSectionCard* card(const QString& title, const char* objectName, QWidget* content, QWidget* parent) {
    auto* made = new ThemeSectionCard(title, parent);
    made->setObjectName(objectName);
    made->setMaximumWidth(kCardWidth);
    content->setParent(made);
    made->content()->addWidget(content);
    return made;
}

}  // namespace

// Dereferences tasks and dialogs, so both must be set in the context. The theme service is checked
// by makeBackgroundRemovalPane.
BackgroundRemovalView::BackgroundRemovalView(const PaneContext& context, QWidget* parent)
    : BackgroundRemovalView(context.services.themes, context.services.catalog, *context.tasks, *context.dialogs,
                            parent) {}

// The model has to exist before the rows are built, because the form's sections take a reference
// to it. themes is copied into the model since buildForm still needs it, while catalog can be
// moved.
BackgroundRemovalView::BackgroundRemovalView(std::shared_ptr<ThemeService> themes,
                                             std::shared_ptr<CatalogService> catalog, BackgroundTask& tasks,
                                             DialogPresenter& dialogs, QWidget* parent)
    : QWidget(parent) {
    setObjectName("BackgroundRemovalView");
    // No library: this pane never shows it.
    model_ = new ThemeBuilderViewModel(themes, std::move(catalog), nullptr, tasks, std::chrono::milliseconds(1800),
                                       this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildThemeRow());
    column->addWidget(horizontalDivider(this));

    // The order of the two addWidget calls matters: showEntries selects page 0 for the form and
    // page 1 for the notice.
    body_ = new QStackedWidget(this);
    body_->setObjectName("backgroundRemovalBody");
    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName("settingsForm");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildForm(themes, tasks, dialogs));
    body_->addWidget(scroll);
    auto* noThemes = new QLabel(tr("No themes yet \u2014 create one in the Theme Builder first."), body_);
    noThemes->setObjectName("noThemesText");
    noThemes->setTextFormat(Qt::PlainText);
    noThemes->setAlignment(Qt::AlignCenter);
    noThemes->setWordWrap(true);
    setTone(*noThemes, TextTone::secondary);
    body_->addWidget(noThemes);
    column->addWidget(body_, 1);

    showThemeErrors(*model_, dialogs, this);
    // The first three signals can change the picker's rows or choice and need a rebuild of the
    // list. The other three affect only what showState sets, and showEntries ends by calling
    // showState too.
    connect(model_, &ThemeBuilderViewModel::entriesChanged, this, &BackgroundRemovalView::showEntries);
    connect(model_, &ThemeBuilderViewModel::activeNameChanged, this, &BackgroundRemovalView::showEntries);
    connect(model_, &ThemeBuilderViewModel::selectedNameChanged, this, &BackgroundRemovalView::showEntries);
    connect(model_, &ThemeBuilderViewModel::draftChanged, this, &BackgroundRemovalView::showState);
    connect(model_, &ThemeBuilderViewModel::derivedValuesChanged, this, &BackgroundRemovalView::showState);
    connect(model_, &ThemeBuilderViewModel::showSavedToastChanged, this, &BackgroundRemovalView::showState);
    // The connections only bring later changes, so the first fill is done by hand, once every
    // widget it touches exists.
    showEntries();
}

// The model has this view as its parent and was created before the widgets. Left to the base
// class, children would go in the order they were added, the model first.
BackgroundRemovalView::~BackgroundRemovalView() {
    // The views first: they call the model until they are gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QWidget* BackgroundRemovalView::buildThemeRow() {
    auto* bar = new QWidget(this);
    bar->setObjectName("themeRow");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(10);
    auto* label = new QLabel(tr("Theme"), bar);
    setTone(*label, TextTone::secondary);
    row->addWidget(label);

    themePicker_ = new QComboBox(bar);
    themePicker_->setObjectName("themePicker");
    nameComboBox(*themePicker_, tr("Theme"));
    themePicker_->setMaximumWidth(280);
    themePicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated comes only from a choice by the user, not from the index changes in showEntries.
    // Choosing the theme already selected does nothing, so it is not loaded again.
    connect(themePicker_, &QComboBox::activated, this, [this](int index) {
        const std::string name = themePicker_->itemData(index).toString().toStdString();
        if (!name.empty() && name != model_->selectedName()) model_->select(name);
    });
    row->addWidget(themePicker_);

    switchNote_ = captionText(tr("Save to switch themes"), TextTone::orange, bar);
    switchNote_->setObjectName("saveToSwitchNote");
    // captionText turns wrapping on; this note has to stay on one line in the row.
    switchNote_->setWordWrap(false);
    row->addWidget(switchNote_);
    row->addStretch(1);

    savedBadge_ = new SavedLabel(bar);
    savedBadge_->setObjectName("savedBadge");
    row->addWidget(savedBadge_);
    saveButton_ = new QPushButton(tr("Save"), bar);
    saveButton_->setObjectName("saveButton");
    saveButton_->setDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, &BackgroundRemovalView::save);
    row->addWidget(saveButton_);
    return bar;
}

// The form has no parent here; the scroll area takes ownership in setWidget. themes, tasks and
// dialogs are not kept, only handed to the sections.
QWidget* BackgroundRemovalView::buildForm(const std::shared_ptr<ThemeService>& themes, BackgroundTask& tasks,
                                          DialogPresenter& dialogs) {
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* offer = new QWidget();
    auto* offerColumn = new QVBoxLayout(offer);
    offerColumn->setContentsMargins(0, 0, 0, 0);
    offerColumn->setSpacing(6);
    offerToggle_ = new QCheckBox(tr("Customers can replace their photo's background"), offer);
    offerToggle_->setObjectName("offerToggle");
    // clicked is used instead of toggled because showState calls setChecked, which must not be
    // written back to the draft as an edit.
    connect(offerToggle_, &QCheckBox::clicked, this, [this](bool on) {
        editDraft(*model_, [&](Theme& theme) { theme.backgroundsEnabled = themebuilder::switchedFlag(on); });
    });
    offerColumn->addWidget(offerToggle_);
    offerColumn->addWidget(captionText(
        tr("Adds a BACKGROUND card to the kiosk's EDIT PHOTO step: the customer is lifted out of the photo and "
           "dropped onto one of the images below, with a touch-up brush for fixes. Off hides the feature for this "
           "theme."),
        TextTone::secondary, offer));
    column->addWidget(card(tr("Offer background replacement"), "offerCard", offer, form));

    // Kept as a member because save() must make it commit a price before the draft is checked.
    tiers_ = new PriceTiersSection(*model_);
    // These cards follow the offer toggle and are laid out in this order. The offer card is left
    // out of the list, since hiding it would take away the switch that brings the others back.
    offerCards_ = {
        card(tr("Backgrounds"), "backgroundsCard", new BackgroundsSection(*model_, themes, tasks, dialogs), form),
        card(tr("Premium tiers"), "tiersCard", tiers_, form),
        card(tr("Appearance"), "appearanceCard", new EditStepOptions(*model_, dialogs), form),
    };
    for (auto* shown : offerCards_) column->addWidget(shown);
    column->addStretch(1);
    return form;
}

void BackgroundRemovalView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the dock is no new appearance of the pane.
    if (!event->spontaneous()) model_->refresh();
}

// Called only when the focused child did not use the key itself. A default button answers Return
// by itself only inside a dialog, hence the handling here. The key is accepted even if there was
// nothing to save.
void BackgroundRemovalView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The order is essential: committing can change the draft. With a clean draft and a price just
// typed, checking for unsaved changes first would give false and the price would not be saved.
void BackgroundRemovalView::save() {
    tiers_->commitEdits();
    if (model_->hasUnsavedChanges()) model_->save();
}

// Rebuilds the whole picker from the model, then brings the rest of the pane up to date through
// showState.
void BackgroundRemovalView::showEntries() {
    {
        // Clearing and refilling moves the current index several times; blocking keeps those steps
        // from looking like selections to listeners.
        const QSignalBlocker quiet(themePicker_);
        themePicker_->clear();
        for (const auto& entry : model_->entries()) {
            // Only the shown text falls back to the name or gets the suffix; the item data stays
            // the plain name. An active entry "gala" without a display name reads "gala (active)"
            // but still selects "gala".
            QString shown = QString::fromStdString(entry.displayName.empty() ? entry.name : entry.displayName);
            if (entry.name == model_->activeName()) shown += tr(" (active)");
            themePicker_->addItem(shown, QString::fromStdString(entry.name));
        }
        const auto& selected = model_->selectedName();
        // Index -1 leaves the picker without a choice. findData also gives -1 when the selected
        // name is not among the entries.
        themePicker_->setCurrentIndex(selected ? themePicker_->findData(QString::fromStdString(*selected)) : -1);
    }
    body_->setCurrentIndex(model_->selectedName() ? 0 : 1);
    showState();
}

// Reads everything from the model and changes nothing in it, so it may be called at any time and
// any number of times.
void BackgroundRemovalView::showState() {
    const bool unsaved = model_->hasUnsavedChanges();
    // Locking the picker keeps staff from switching themes here and leaving unsaved edits behind;
    // the note beside it tells them why.
    themePicker_->setEnabled(!unsaved);
    switchNote_->setVisible(unsaved);
    saveButton_->setEnabled(unsaved);
    savedBadge_->setVisible(model_->showSavedToast());
    // A theme that never stored the flag counts as not offering the feature.
    const bool offered = model_->draft().backgroundsEnabled.value_or(false);
    {
        const QSignalBlocker quiet(offerToggle_);
        offerToggle_->setChecked(offered);
    }
    // Only the cards are hidden. The toggle's handler sets just backgroundsEnabled, so switching
    // the offer off and on again leaves images and tiers in the draft as they were.
    for (auto* shown : offerCards_) shown->setVisible(offered);
}

// Both results have no parent and belong to the caller through the returned pointer.
std::unique_ptr<QWidget> makeBackgroundRemovalPane(const PaneContext& context) {
    if (context.services.themes) return std::make_unique<BackgroundRemovalView>(context);
    return std::unique_ptr<QWidget>(headline(QObject::tr("Theme service unavailable"), nullptr));
}

}  // namespace mevo
