#pragma once

class QWidget;

namespace mevo {

class ThemeBuilderEditor;
namespace themebuilder {
struct ColorRole;
}

// The six colour roles of the theme, one row each.
QWidget* colorRolesGroup(ThemeBuilderEditor& editor, QWidget* parent);
// One role: its label, a colour well on its field that writes every colour picked at once,
// the stored text as stored, and what the role colours on the kiosk.
QWidget* colorRoleRow(ThemeBuilderEditor& editor, const themebuilder::ColorRole& role, QWidget* parent);

}  // namespace mevo
