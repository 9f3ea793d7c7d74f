/*
 * Builds the form for the kiosk's wording from three tables of rows: welcome texts, screen
 * headings and email capture texts. The binding helpers join each field to a member of the draft,
 * so no handlers are written here. Welcome rows use the direct binding and the others the optional
 * one, and that choice decides how a blank field is stored.
 */
#include "ui/themebuilder/editor/CopyAndTextSection.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "models/themebuilder/LookSectionRows.h"
#include "ui/common/PaneWidgets.h"
#include "ui/themebuilder/CaptionText.h"
#include "ui/themebuilder/editor/DraftFieldAdaptors.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/StylingSection.h"
#include "ui/themebuilder/editor/TextFieldBindings.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

// The placeholder is untranslated source text from a row table and is translated here, when the
// field is built.
QLineEdit* textField(const char* placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName("copyTextField");
    field->setPlaceholderText(translatedTitle(placeholder));
    return field;
}

// Starts a new group: the divider goes in before the note, so the note reads as the heading of the
// rows added after it.
void addNote(QVBoxLayout* layout, const char* text, QWidget* parent) {
    layout->addWidget(horizontalDivider(parent));
    auto* note = captionText(translatedTitle(text), TextTone::secondary, parent);
    note->setObjectName("copyNote");
    layout->addWidget(note);
}

}  // namespace

QWidget* optionalTextRow(ThemeBuilderEditor& editor, const themebuilder::HeadingTextRow& row, QWidget* parent) {
    auto* field = textField(row.placeholder, parent);
    bindDraftTextField(field, editor.model(), row.field);
    return lineRow(translatedTitle(row.label), field, parent);
}

QWidget* copyAndTextSection(ThemeBuilderEditor& editor, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName("CopyAndTextSection");
    auto* layout = package_section::column(block, 10);
    for (const auto& row : themebuilder::kWelcomeTextRows) {
        auto* field = textField(row.placeholder, block);
        // These members hold plain text, so an emptied field is stored as an empty string; the
        // optional binding is for members that can be absent.
        bindDraftDirectTextField(field, editor.model(), row.field);
        layout->addWidget(lineRow(translatedTitle(row.label), field, block));
    }
    addNote(layout, "Screen headings \u2014 leave any field empty to keep the kiosk's standard wording.", block);
    // The layout follows call order, so these rows must be added between their own note and the
    // next one.
    for (const auto& row : themebuilder::kScreenHeadingRows) layout->addWidget(optionalTextRow(editor, row, block));
    addNote(layout,
            "Email capture screen (shown when the fleet's email capture mode is on) \u2014 the message is your "
            "chance to say what the email is for.",
            block);
    for (const auto& row : themebuilder::kEmailCaptureRows) layout->addWidget(optionalTextRow(editor, row, block));
    return block;
}

}  // namespace mevo
