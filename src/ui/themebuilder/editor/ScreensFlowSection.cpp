/*
 * Builds the pane for a theme's code entry, template, multiple-photo and package-screen settings,
 * with the fleet cards below a divider. The code-entry picker and the skip-delay field belong to
 * the section itself; the other cards are separate widgets that receive the same editor. User
 * input goes through editor_.changeDraft, and refresh() copies the draft back into the two
 * controls when the model signals draftChanged. The constructor calls refresh() last, because it
 * uses controls that must exist by then.
 */
#include "ui/themebuilder/editor/ScreensFlowSection.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "models/themebuilder/ScreensFlowEdits.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/FleetSettingsCards.h"
#include "ui/themebuilder/editor/FlowSectionWidgets.h"
#include "ui/themebuilder/editor/GroupBox.h"
#include "ui/themebuilder/editor/MultiPhotoCard.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/TemplatesCard.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {

ScreensFlowSection::ScreensFlowSection(ThemeBuilderEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("ScreensFlowSection");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(flow_section::groupCaption(tr("Theme"), this));

    auto* codeEntry = flow_section::card(tr("Code Entry"), layout, this)->content();
    auto presentation = segmentedPickerRow(
        tr("Presentation"), {{"Modal overlay", "modal"}, {"Dedicated screen", themebuilder::kFullscreenCodeEntry}},
        this);
    presentation_ = presentation.picker;
    presentation_->setObjectName("codeEntryPicker");
    codeEntry->addWidget(presentation.row);
    codeEntry->addWidget(flow_section::inset(
        package_section::helpLine(
            tr("Modal overlay pops up when the customer taps the splash. Dedicated screen navigates to a new "
               "full-screen code-entry page on tap \u2014 keyboard always visible, and the screen can be styled with "
               "its own theme artwork."),
            this),
        this));
    auto* style = styleThisScreenLabel(this);
    connect(style, &QToolButton::clicked, this, [this] { editor_.navigateToStyling("codeEntry"); });
    // The member keeps what inset() returns, because that is the widget placed in the card and the
    // one refresh() has to show or hide.
    styleScreen_ = flow_section::inset(style, this, 132, false);
    codeEntry->addWidget(styleScreen_);

    flow_section::card(tr("Templates"), layout, this)->content()->addWidget(new TemplatesCard(editor_, this));
    flow_section::card(tr("Multiple photos"), layout, this)->content()->addWidget(new MultiPhotoCard(editor_, this));

    auto* packageScreen = flow_section::card(tr("Package Screen"), layout, this)->content();
    declineDelay_ = new QLineEdit(this);
    declineDelay_->setObjectName("declineDelayField");
    declineDelay_->setPlaceholderText(tr("0 = off"));
    packageScreen->addWidget(flow_section::labelledField(tr("Delay skip buttons (seconds):"), declineDelay_, this));
    packageScreen->addWidget(package_section::helpLine(
        tr("When set, the \"No, Thanks\" and \"Start Over\" buttons are disabled for this many seconds when the "
           "customer first arrives on the package screen \u2014 giving them time to view packages before they can "
           "exit. Leave empty to disable (buttons always active)."),
        this));

    auto* divider = new QWidget(this);
    auto* dividerLine = new QVBoxLayout(divider);
    dividerLine->setContentsMargins(0, 4, 0, 4);
    dividerLine->addWidget(horizontalDivider(divider));
    layout->addWidget(divider);
    layout->addWidget(new FleetSettingsCards(editor_, this));

    // The lambda captures its argument by reference, so the edit has to run before changeDraft
    // returns. The link to the styling page is not touched here; refresh() sets its visibility
    // from the draft.
    connect(presentation_, &SegmentedPicker::chosen, this, [this](const QString& style) {
        editor_.changeDraft([&style](Theme& draft) { themebuilder::setCodeEntryStyle(draft, style.toStdString()); });
    });
    // textEdited reports only what the user types, unlike textChanged, so the setText calls here
    // and in refresh() do not feed back into the draft.
    connect(declineDelay_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        editor_.changeDraft(
            [&typed](Theme& draft) { themebuilder::setPackageDeclineDelay(draft, typed.toStdString()); });
    });
    // Once typing ends, text that stores nothing gives way to what is stored.
    connect(declineDelay_, &QLineEdit::editingFinished, this, [this] {
        declineDelay_->setText(QString::fromStdString(themebuilder::packageDeclineDelayShown(editor_.model().draft())));
    });
    connect(&editor_.model(), &ThemeBuilderViewModel::draftChanged, this, &ScreensFlowSection::refresh);
    refresh();
}

void ScreensFlowSection::refresh() {
    const Theme& draft = editor_.model().draft();
    const std::string style = themebuilder::codeEntryStyleShown(draft);
    presentation_->setValue(style);
    styleScreen_->setVisible(style == themebuilder::kFullscreenCodeEntry);
    // A field whose text already stands for the draft is left alone, so "+" mid-typing stays.
    Theme typed = draft;
    // The field's text is run through the same setter that typing uses, on a copy of the draft,
    // and the stored results are compared. Comparing values rather than strings leaves text alone
    // when it is written differently but stores the same delay.
    themebuilder::setPackageDeclineDelay(typed, declineDelay_->text().toStdString());
    if (typed.packageDeclineDelay != draft.packageDeclineDelay) {
        // setText moves the cursor to the end and drops the undo history, so it runs only when the
        // values differ. The blocker keeps the field's signals from going out for a change the
        // user did not make.
        const QSignalBlocker quiet(declineDelay_);
        declineDelay_->setText(QString::fromStdString(themebuilder::packageDeclineDelayShown(draft)));
    }
}

QWidget* screensAndFlowSection(ThemeBuilderEditor& editor, QWidget* parent) {
    return new ScreensFlowSection(editor, parent);
}

}  // namespace mevo
