/*
 * Builds the pane in which a theme is picked, edited by section, saved and made active, and keeps
 * its widgets in step with the view model. Controls call the model, and its signals lead back to
 * showEntries or showMarks. showEntries ends in showEditorArea, which puts the placeholder, the
 * Styling view or the section editor into the stack and retires what no longer belongs there. Each
 * showing of the tab inside the application loads again in a fixed order: the theme index, the
 * media library, then a selection if there is still none.
 */
#include "ui/themebuilder/ThemeBuilderTab.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "state/AppSettings.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/FlowLayout.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ThenWhileAlive.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/ThemePickerBox.h"
#include "ui/themebuilder/ThemeReportAlert.h"
#include "ui/themebuilder/ThemeSaveControls.h"
#include "ui/themebuilder/ThemeSwitch.h"
#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/editor/EditorHostInputs.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

using S = ThemeBuilderSection;

// The sections this tab offers, in bar order; a divider stands after Media & Artwork.
constexpr ThemeBuilderSection kTabSections[] = {S::styling,         S::colors,          S::copyAndText,
                                                S::screensAndFlow,  S::mediaAndArtwork, S::packageGraphics,
                                                S::packagePresentation};

constexpr const char* kDisclaimerText =
    "Advanced mode replaces parts of the kiosk's standard design with your own artwork. Anything you don't "
    "customize keeps the standard look, and you can remove any custom element to get it back. The preview shows "
    "how each screen will render, but always check a real kiosk before an event \u2014 especially after changing "
    "backgrounds behind text.";

QString text(const std::string& value) { return QString::fromStdString(value); }
// A string_view need not end in a null character, so its length is passed along.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// A strip on a faint wash of the secondary text colour.
void tintStrip(QWidget& strip) {
    // Each channel moves 6% of the way from the window colour to the secondary text colour: a base
    // of 1.0 and a wash of 0.5 give 1.0 + (0.5 - 1.0) * 0.06 = 0.97. The result is derived from
    // the palette, so it suits light and dark schemes alike.
    QPalette palette = strip.palette();
    const QColor base = palette.color(QPalette::Window);
    const QColor wash = toneColor(TextTone::secondary, palette);
    constexpr double kWash = 0.06;
    palette.setColor(QPalette::Window, QColor::fromRgbF(base.redF() + (wash.redF() - base.redF()) * kWash,
                                                        base.greenF() + (wash.greenF() - base.greenF()) * kWash,
                                                        base.blueF() + (wash.blueF() - base.blueF()) * kWash));
    strip.setPalette(palette);
    // A plain child widget does not paint its window colour unless this is set, and the tint would
    // not show.
    strip.setAutoFillBackground(true);
}

// Takes a view out of the stack; it goes once the handler that may be running in it returns.
template <typename View>
void retire(QStackedWidget& stack, View*& view) {
    // Nothing held means nothing to do, so showEditorArea can drop a view without asking first
    // whether it exists.
    if (!view) return;
    // Removal from the stack leaves the view a child of it, so hiding and deleting remain to be
    // done here. The pointer is taken by reference and cleared at once: the caller's member never
    // names a view that is waiting for deletion.
    stack.removeWidget(view);
    view->hide();
    view->deleteLater();
    view = nullptr;
}

// Icon and label share one parent widget, so showMarks can show or hide both with a single call.
// The icon's side is the font height, which keeps it level with the text.
QWidget* activeMark(QWidget* parent) {
    auto* mark = new QWidget(parent);
    mark->setObjectName("activeMark");
    auto* row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(mark);
    const int side = mark->fontMetrics().height();
    icon->setPixmap(symbolIcon("checkmark.circle.fill").pixmap(side, side));
    row->addWidget(icon);
    auto* label = new QLabel(QObject::tr("Active"), mark);
    setTone(*label, TextTone::green);
    row->addWidget(label);
    mark->setAccessibleName(label->text());
    return mark;
}

}  // namespace

ThemeBuilderTab::ThemeBuilderTab(const PaneContext& context, QWidget* parent,
                                 std::chrono::milliseconds savedNoticeDuration)
    : QWidget(parent), context_(context) {
    setObjectName("ThemeBuilderTab");
    // Made before the bar, because buildBar hands the model to the save controls.
    model_ = new ThemeBuilderViewModel(context_.services.themes, context_.services.catalog,
                                       context_.services.mediaLibrary, *context_.tasks, savedNoticeDuration, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBar());
    layout->addWidget(horizontalDivider(this));
    content_ = new QStackedWidget(this);
    content_->setObjectName("themeBuilderContent");
    auto* noThemes = new ContentUnavailable(
        "paintpalette", tr("No themes yet"), tr("Create and manage themes in Styles and Theming \u2192 Themes & Schedules."),
        content_);
    noThemes->setObjectName("noThemes");
    // The order of these two pages matters: showEntries switches by index, 0 for this placeholder
    // and 1 for the editor area.
    content_->addWidget(noThemes);
    content_->addWidget(buildEditorArea());
    layout->addWidget(content_, 1);

    showThemeErrors(*model_, *context_.dialogs, this);
    connect(model_, &ThemeBuilderViewModel::entriesChanged, this, &ThemeBuilderTab::showEntries);
    connect(model_, &ThemeBuilderViewModel::activeNameChanged, this, &ThemeBuilderTab::showEntries);
    connect(model_, &ThemeBuilderViewModel::selectedNameChanged, this, &ThemeBuilderTab::showEntries);
    connect(model_, &ThemeBuilderViewModel::derivedValuesChanged, this, &ThemeBuilderTab::showMarks);
    // Comes last, since it touches widgets from both build methods. It also sets the first visible
    // state, as no signal has arrived yet.
    showEntries();
}

// The model was the first child created, and QObject deletes children in the order they were
// added, so leaving this to the base class would destroy the model before the views. The model is
// no widget, so the search below passes over it and it goes later with the base class.
ThemeBuilderTab::~ThemeBuilderTab() {
    // The views first: they call the model until they are gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QWidget* ThemeBuilderTab::buildBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("pickerBar");
    tintStrip(*bar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);

    // This row and the text in noThemes_ stand for each other: showEntries shows the row when
    // there are themes and the text when there are none.
    editingRow_ = new QWidget(bar);
    auto* editing = new QHBoxLayout(editingRow_);
    editing->setContentsMargins(0, 0, 0, 0);
    editing->setSpacing(12);
    auto* caption = new QLabel(tr("Editing:"), editingRow_);
    setTone(*caption, TextTone::secondary);
    editing->addWidget(caption);
    picker_ = themePickerBox(tr("Theme"), editingRow_);
    editing->addWidget(picker_);
    row->addWidget(editingRow_);
    noThemes_ = new QLabel(tr("No themes \u2014 create one in Styles and Theming \u2192 Themes & Schedules"), bar);
    noThemes_->setObjectName("noThemesText");
    setTone(*noThemes_, TextTone::secondary);
    row->addWidget(noThemes_);

    activeMark_ = activeMark(bar);
    row->addWidget(activeMark_);
    setActive_ = new QPushButton(symbolIcon("play.circle.fill"), tr("Set Active"), bar);
    setActive_->setObjectName("setActiveButton");
    // Inside a dialog a push button is auto-default and could take the Enter key; here that would
    // change the active theme.
    setActive_->setAutoDefault(false);
    row->addWidget(setActive_);
    row->addStretch(1);

    saveControls_ = new ThemeSaveControls(*model_, bar);
    row->addWidget(saveControls_);

    // The activated signal comes from a user's choice only, so filling the picker in code does not
    // end up in pick. The item data holds the folder name, while the visible text is the display
    // name.
    connect(picker_, &QComboBox::activated, this,
            [this](int index) { pick(picker_->itemData(index).toString().toStdString()); });
    // With unsaved edits the model saves first and then activates.
    connect(setActive_, &QPushButton::clicked, this, [this] { model_->activateSelected(); });
    return bar;
}

QWidget* ThemeBuilderTab::buildEditorArea() {
    editorArea_ = new QWidget(this);
    editorArea_->setObjectName("editorArea");
    auto* column = new QVBoxLayout(editorArea_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The sections wrap onto a second line in a narrow window rather than run off its edge.
    auto* buttons = new QWidget(editorArea_);
    buttons->setObjectName("sectionBar");
    tintStrip(*buttons);
    auto* row = new FlowLayout(buttons, 2, 2);
    row->setContentsMargins(12, 6, 12, 6);
    sections_ = new QButtonGroup(this);
    sections_->setExclusive(true);
    for (const ThemeBuilderSection section : kTabSections) {
        auto* button = new QToolButton(buttons);
        button->setObjectName("sectionButton");
        button->setProperty("section", text(section.rawValue()));
        const auto label = labelWithSystemImage(section.title(), section.icon());
        // "&" would otherwise mark a mnemonic ("Copy & Text").
        button->setText(QString(label.text).replace('&', "&&"));
        button->setIcon(label.icon);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setChecked(section == selectedSection_);
        button->setAccessibleName(label.text);
        // The section's enum value serves as the button id, which lets the toggle handler and
        // selectSection convert between the two without a table.
        sections_->addButton(button, static_cast<int>(static_cast<ThemeBuilderSection::Value>(section)));
        row->addWidget(button);
        if (section == S::mediaAndArtwork) {
            auto* divider = new QFrame(buttons);
            divider->setFrameShape(QFrame::VLine);
            divider->setFixedHeight(18);
            row->addWidget(divider);
        }
    }
    column->addWidget(buttons);
    column->addWidget(horizontalDivider(editorArea_));
    // On toggled, not clicked: a screen reader's toggle checks a section without a click.
    connect(sections_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // An exclusive group reports two toggles per change, one for the button released and one
        // for the button pressed; only the second counts. The comparison with the current section
        // stops the loop when selectSection itself checks the button.
        if (checked && id != static_cast<int>(static_cast<ThemeBuilderSection::Value>(selectedSection_))) {
            selectSection(static_cast<ThemeBuilderSection::Value>(id));
        }
    });

    editorStack_ = new QStackedWidget(editorArea_);
    editorStack_->setObjectName("editorStack");
    noSelection_ = new ContentUnavailable("paintpalette", tr("Select a theme above to begin editing"), QString(),
                                          editorStack_);
    noSelection_->setObjectName("noThemeSelected");
    editorStack_->addWidget(noSelection_);
    column->addWidget(editorStack_, 1);
    return editorArea_;
}

void ThemeBuilderTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the dock is no new appearance of the tab.
    if (!event->spontaneous()) loadOnAppear();
}

void ThemeBuilderTab::loadOnAppear() {
    QPointer<ThemeBuilderViewModel> model(model_);
    // The steps are chained so that the library is read after the index. The model is held by a
    // QPointer because the inner steps use it after this method has returned.
    thenWhileAlive(model_->refresh(), this, [model] {
        if (!model) return;
        thenWhileAlive(model->reloadLibrary(), model, [model] {
            // The refresh already selects the first theme when none was selected, so this goes on
            // only if that left no selection, for example because the theme could not be loaded.
            // The active theme is then tried, or the first one listed if none is active.
            if (!model || model->selectedName()) return;
            std::optional<std::string> name = model->activeName();
            if (!name && !model->entries().empty()) name = model->entries().front().name;
            if (name) model->select(*name);
        });
    });
}

void ThemeBuilderTab::pick(const std::string& name) {
    // The question names the theme by its saved display name, not by a new name typed but not yet
    // saved.
    switchTheme(*model_, *context_.dialogs, this, name, model_->hasUnsavedChanges(),
                {tr("Discard unsaved changes?"),
                 tr("You have edits to \"%1\" that haven't been saved.").arg(text(model_->savedDisplayName()))});
    // The picker reads the selection until the model has switched.
    showEntries();
}

void ThemeBuilderTab::selectSection(ThemeBuilderSection section) {
    // Set before the button is checked: the toggle that follows then finds the section already
    // current and does not call back into this method.
    selectedSection_ = section;
    // A section without a button in this bar yields null here; it is still shown, and the bar
    // keeps its previous mark.
    if (auto* button = sections_->button(static_cast<int>(static_cast<ThemeBuilderSection::Value>(section)))) {
        button->setChecked(true);
    }
    showEditorArea();
}

void ThemeBuilderTab::navigateToStyling(const std::string& screenKey) {
    // The key must be in the model first, because selectSection may build the Styling view before
    // it returns.
    model_->setRequestedStylingScreenKey(screenKey);
    selectSection(S::styling);
}

void ThemeBuilderTab::showEntries() {
    const auto& entries = model_->entries();
    {
        // Clearing and refilling changes the current index several times; listeners should not see
        // those steps.
        const QSignalBlocker quiet(picker_);
        picker_->clear();
        const int side = picker_->fontMetrics().height();
        const QIcon active = symbolIcon("checkmark.circle.fill");
        QPixmap blank(side, side);
        blank.fill(Qt::transparent);
        for (const auto& entry : entries) {
            // With no active theme the optional is empty and equals no name, so no row is marked.
            const bool isActive = entry.name == model_->activeName();
            // Every row keeps the same indent, so the names line up beside the active one's mark.
            picker_->addItem(isActive ? active : QIcon(blank), text(entry.displayName), text(entry.name));
            picker_->setItemData(picker_->count() - 1, isActive, kActiveThemeRole);
        }
        // A name that is not in the list gives -1, which leaves the picker without a current row.
        picker_->setCurrentIndex(picker_->findData(text(model_->selectedName().value_or(""))));
    }
    editingRow_->setVisible(!entries.empty());
    noThemes_->setVisible(entries.empty());
    content_->setCurrentIndex(entries.empty() ? 0 : 1);
    showMarks();
    showEditorArea();
}

void ThemeBuilderTab::showMarks() {
    // The mark and the button are never visible together, and with nothing selected both are
    // hidden, since isSelectedActive also requires a selection.
    const bool selected = model_->selectedName().has_value();
    activeMark_->setVisible(model_->isSelectedActive());
    setActive_->setVisible(!model_->isSelectedActive() && selected);
}

void ThemeBuilderTab::showEditorArea() {
    // Runs on every index, active theme, selection or section change, so each branch must be
    // harmless when repeated: views are built only if missing, and the flag below keeps the notice
    // from being offered again while Styling stays up.
    if (!model_->selectedName()) {
        dropEditor();
        dropStyling();
        stylingShown_ = false;
        editorStack_->setCurrentWidget(noSelection_);
        return;
    }
    if (selectedSection_ == S::styling) {
        // Going from colours to copy and text keeps the editor; going from colours to Styling and
        // back drops it and builds a new one. When the jump to Styling comes from the editor
        // itself, this retires the very view whose handler is running.
        dropEditor();
        if (!styling_) {
            // Each showing starts unselected; only the tab order is kept (in the settings).
            styling_ = new AdvancedThemeBuilder(
                model_, {context_.tasks, context_.settingsWriter, context_.services.settings, context_.dialogs},
                editorStack_);
            editorStack_->addWidget(styling_);
        }
        editorStack_->setCurrentWidget(styling_);
        if (!stylingShown_) {
            // Set before the call is queued, so another pass through here before it runs does not
            // queue a second one.
            stylingShown_ = true;
            // Once the Styling view has drawn.
            QMetaObject::invokeMethod(this, &ThemeBuilderTab::offerDisclaimer, Qt::QueuedConnection);
        }
        return;
    }
    stylingShown_ = false;
    dropStyling();
    if (!editor_) {
        auto inputs = editorInputs(context_, *model_, selectedSection_);
        // The callback may hold this tab because the editor sits below it in the widget tree and
        // is deleted before the tab's members go.
        inputs.navigateToStyling = [this](const std::string& key) { navigateToStyling(key); };
        inputs.appState = context_.model;
        editor_ = new ThemeBuilderEditor(std::move(inputs), ThemeBuilderEditor::startState(*context_.services.settings),
                                         editorStack_);
        editorStack_->addWidget(editor_);
    }
    // Needed for a kept editor, which still shows the section it was last given.
    editor_->setSection(selectedSection_);
    editorStack_->setCurrentWidget(editor_);
}

void ThemeBuilderTab::dropEditor() { retire(*editorStack_, editor_); }

void ThemeBuilderTab::dropStyling() { retire(*editorStack_, styling_); }

void ThemeBuilderTab::offerDisclaimer() {
    // The call was queued, so the theme or section may have changed since; both are checked again
    // before a dialog opens.
    const bool onStyling = model_->selectedName() && selectedSection_ == S::styling;
    if (!onStyling || disclaimerAcknowledged_ || context_.services.settings->themeBuilderAdvancedDisclaimerSeen()) {
        return;
    }
    const QString gotIt = tr("Got it");
    const QString answer = context_.dialogs->message(
        alertParent(this),
        {QMessageBox::Information, tr("Advanced Theme Builder"), tr(kDisclaimerText), {{gotIt, QMessageBox::AcceptRole}}});
    // Closing the notice in another way records nothing, so it is offered at the next showing of
    // Styling.
    if (answer != gotIt) return;
    // Covers the time until the setting is stored: leaving Styling and coming back meanwhile does
    // not ask again.
    disclaimerAcknowledged_ = true;
    context_.settingsWriter->save(
        this, "the advanced mode notice",
        [](AppSettings& settings) { return settings.setThemeBuilderAdvancedDisclaimerSeen(true); }, {},
        [this](const QString& error) {
            // Not stored: staff see why, and the notice comes again.
            disclaimerAcknowledged_ = false;
            model_->setErrorMessage(error.toStdString());
        });
}

}  // namespace mevo
