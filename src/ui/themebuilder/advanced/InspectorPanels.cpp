#include "ui/themebuilder/advanced/InspectorPanels.h"

#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"

namespace mevo {

const std::map<std::string, InspectorPanelFactory>& settingsPanels() {
    static const std::map<std::string, InspectorPanelFactory> panels{
        // Screen-wide settings.
        {"welcome", &welcomePanel},
        {"topbar", &topBarPanel},
        {"textColors", &textColorsPanel},
        {"cartBar", &cartBarPanel},
        {"packageHeading", &packageHeadingPanel},
        {"bodyDefaults", &bodyDefaultsPanel},
        {"autoReturn", &autoReturnPanel},
        {"digitalDownloadSettings", &formSettingsPanel},
    };
    return panels;
}

const InspectorPanelFactory& elementInspector() {
    static const InspectorPanelFactory inspector;
    return inspector;
}

}  // namespace mevo
