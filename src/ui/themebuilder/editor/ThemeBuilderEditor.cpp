/*
 * Hosts the blocks of one section in a scrolling column and gives them shared access to the draft,
 * the inputs and the editor's state. Switching the section empties the column and builds it again
 * from sectionBlocks(), while the state and the file caches stay. Blocks change the draft through
 * changeDraft(), which publishes the result through the model.
 */
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "state/AppSettings.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/EditorSections.h"
#include "ui/themebuilder/editor/EditorUrlCaches.h"
#include "ui/themebuilder/editor/GroupBox.h"

namespace mevo {

ThemeBuilderEditor::State ThemeBuilderEditor::startState(const AppSettings& settings) {
    State state;
    state.fleet = themebuilder::fleetStartValues(settings.fleetSettings());
    state.sendEmail = settings.sendEmail();
    state.sendSMS = settings.sendSMS();
    return state;
}

ThemeBuilderEditor::ThemeBuilderEditor(Inputs inputs, State state, QWidget* parent)
    : QScrollArea(parent), inputs_(std::move(inputs)), state_(std::move(state)) {
    setObjectName("ThemeBuilderEditor");
    // A Tab stop of its own (it scrolls): named for what it holds.
    setAccessibleName(tr("Theme editor"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The model and the task runner are dereferenced here, so both must be set. Created before
    // buildSection(), since a block may ask for urls() while it is built.
    urls_ = new EditorUrlCaches(*inputs_.model, inputs_.themes, *inputs_.tasks, this);
    column_ = new QWidget(this);
    column_->setObjectName("editorColumn");
    blocks_ = new QVBoxLayout(column_);
    blocks_->setContentsMargins(20, 20, 20, 20);
    blocks_->setSpacing(20);
    blocks_->setAlignment(Qt::AlignTop);
    setWidget(column_);
    buildSection();
}

ThemeBuilderEditor::~ThemeBuilderEditor() = default;

// Runs on each show, so start() is also called when a hidden editor is shown again.
void ThemeBuilderEditor::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    urls_->start();
}

void ThemeBuilderEditor::setSection(ThemeBuilderSection section) {
    // Choosing the current section again keeps its widgets, with their focus and any half-typed
    // text.
    if (section == inputs_.section) return;
    inputs_.section = section;
    buildSection();
}

void ThemeBuilderEditor::buildSection() {
    // takeAt() hands over the layout item and returns null once the layout is empty, which ends
    // the loop. The item does not own its widget, so the block is deleted separately.
    while (auto item = std::unique_ptr<QLayoutItem>(blocks_->takeAt(0))) {
        if (QWidget* block = item->widget()) {
            // Later: a control of the block may be what switched the section.
            block->hide();
            block->deleteLater();
        }
    }
    column_->setProperty("section", QString::fromUtf8(inputs_.section.rawValue().data(),
                                                      static_cast<qsizetype>(inputs_.section.rawValue().size())));
    for (const auto& block : sectionBlocks(inputs_.section)) {
        if (!block.build) continue;
        // An untitled block goes straight into the column; a titled one is wrapped in a group box,
        // which is also the parent it is built with.
        if (!block.groupTitle) {
            blocks_->addWidget(block.build(*this, column_));
            continue;
        }
        auto* group = new GroupBox(translatedTitle(block.groupTitle), column_);
        group->content()->addWidget(block.build(*this, group));
        blocks_->addWidget(group);
    }
}

// `edit` works on a copy and setDraft() runs once afterwards, so several field changes in one call
// are published together.
void ThemeBuilderEditor::changeDraft(const std::function<void(Theme&)>& edit) {
    Theme draft = model().draft();
    edit(draft);
    model().setDraft(std::move(draft));
}

void ThemeBuilderEditor::navigateToStyling(const std::string& screenKey) const {
    if (inputs_.navigateToStyling) inputs_.navigateToStyling(screenKey);
}

}  // namespace mevo
