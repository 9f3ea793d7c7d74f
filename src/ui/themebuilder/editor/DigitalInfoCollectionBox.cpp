/*
 * Lets staff choose how the kiosk asks for contact details and keeps that choice in the theme
 * draft. A picked segment is written through the editor's changeDraft, and the widgets are updated
 * from the draft by refresh, which runs at construction and on every draftChanged. The picker and
 * the styling button therefore follow the draft, whether a change began here or elsewhere.
 */
#include "ui/themebuilder/editor/DigitalInfoCollectionBox.h"

#include <QVBoxLayout>

#include "models/themebuilder/ScreensFlowEdits.h"
#include "ui/common/PackagePickers.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/FlowSectionWidgets.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {

DigitalInfoCollectionBox::DigitalInfoCollectionBox(ThemeBuilderEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("DigitalInfoCollectionBox");
    auto* layout = package_section::column(this, 10);
    auto row = segmentedPickerRow(tr("Presentation"),
                                  {{"Modal dialog", "modal"}, {"Dedicated screen", themebuilder::kFullscreenCodeEntry}},
                                  this);
    presentation_ = row.picker;
    presentation_->setObjectName("presentationPicker");
    layout->addWidget(row.row);
    layout->addWidget(flow_section::inset(
        package_section::helpLine(
            tr("Shown after the customer confirms their order when the cart contains a digital package and the kiosk "
               "is configured to collect email or phone. Modal dialog floats over checkout; Dedicated screen pushes a "
               "full-panel page."),
            this),
        this));
    auto* style = styleThisScreenLabel(this);
    style->setObjectName("styleThisScreenButton");
    connect(style, &QToolButton::clicked, this, [this] { editor_.navigateToStyling("digitalDownload"); });
    styleScreen_ = flow_section::inset(style, this, 132, false);
    layout->addWidget(styleScreen_);

    // The edit holds `style` by reference, so it has to run before this handler returns.
    connect(presentation_, &SegmentedPicker::chosen, this, [this](const QString& style) {
        editor_.changeDraft([&style](Theme& draft) { themebuilder::setContactPromptStyle(draft, style.toStdString()); });
    });
    connect(&editor_.model(), &ThemeBuilderViewModel::draftChanged, this, &DigitalInfoCollectionBox::refresh);
    // No signal has fired yet, so the first display is asked for here, once both widget pointers
    // are set.
    refresh();
}

void DigitalInfoCollectionBox::refresh() {
    const std::string style = themebuilder::contactPromptStyleShown(editor_.model().draft());
    presentation_->setValue(style);
    // The whole inset is hidden, not just the button, so "modal" leaves no indented gap; only the
    // dedicated screen offers the jump to its styling.
    styleScreen_->setVisible(style == themebuilder::kFullscreenCodeEntry);
}

}  // namespace mevo
