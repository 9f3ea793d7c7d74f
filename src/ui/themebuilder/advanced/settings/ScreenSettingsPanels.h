#pragma once

class QWidget;

namespace mevo {

class AdvancedThemeBuilder;

// The inspector panels of the builder's screen-wide settings items. Each reads the model's
// draft and follows its changes in place; each control writes the draft at once.
QWidget* welcomePanel(AdvancedThemeBuilder& builder, QWidget* parent);
QWidget* topBarPanel(AdvancedThemeBuilder& builder, QWidget* parent);
QWidget* textColorsPanel(AdvancedThemeBuilder& builder, QWidget* parent);
QWidget* cartBarPanel(AdvancedThemeBuilder& builder, QWidget* parent);
QWidget* packageHeadingPanel(AdvancedThemeBuilder& builder, QWidget* parent);
QWidget* bodyDefaultsPanel(AdvancedThemeBuilder& builder, QWidget* parent);
QWidget* autoReturnPanel(AdvancedThemeBuilder& builder, QWidget* parent);
QWidget* formSettingsPanel(AdvancedThemeBuilder& builder, QWidget* parent);

}  // namespace mevo
