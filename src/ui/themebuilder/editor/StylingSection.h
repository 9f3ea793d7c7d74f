#pragma once

class QString;
class QWidget;

namespace mevo {

class ThemeBuilderEditor;

// Who the theme is: the display name being edited beside the folder name, which never changes.
QWidget* identityGroup(ThemeBuilderEditor& editor, QWidget* parent);
// How big every button the customer touches is.
QWidget* buttonSizeGroup(ThemeBuilderEditor& editor, QWidget* parent);

// A labelled row whose control is one line high: the label sits on the control's line.
QWidget* lineRow(const QString& label, QWidget* control, QWidget* parent, bool fill = true);
// A help text under a labelled row, lined up with the rows' controls.
QWidget* rowHelpText(const QString& text, QWidget* parent);

}  // namespace mevo
