#include "ui/themebuilder/advanced/InspectorPanels.h"

namespace mevo {

const std::map<std::string, InspectorPanelFactory>& settingsPanels() {
    static const std::map<std::string, InspectorPanelFactory> panels{};
    return panels;
}

const InspectorPanelFactory& elementInspector() {
    static const InspectorPanelFactory inspector;
    return inspector;
}

}  // namespace mevo
