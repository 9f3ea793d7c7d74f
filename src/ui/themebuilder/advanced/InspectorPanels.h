#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

namespace mevo {

class AdvancedThemeBuilder;

// Builds one panel of the inspector column for the builder's current selection.
using InspectorPanelFactory = std::function<QWidget*(AdvancedThemeBuilder& builder, QWidget* parent)>;

// The panel of each settings item key; a key without one shows the empty state.
const std::map<std::string, InspectorPanelFactory>& settingsPanels();
// The inspector of the selected element; empty while there is none.
const InspectorPanelFactory& elementInspector();

}  // namespace mevo
