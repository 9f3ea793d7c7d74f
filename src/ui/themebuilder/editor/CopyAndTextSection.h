#pragma once

class QWidget;

namespace mevo {

class ThemeBuilderEditor;
namespace themebuilder {
struct HeadingTextRow;
}

// The words the kiosk shows: the welcome title and subtitle, always stored as typed, then
// the screen headings and the email capture texts, each absent while blank.
QWidget* copyAndTextSection(ThemeBuilderEditor& editor, QWidget* parent);
// One labelled single-line field on an optional text of the draft.
QWidget* optionalTextRow(ThemeBuilderEditor& editor, const themebuilder::HeadingTextRow& row, QWidget* parent);

}  // namespace mevo
