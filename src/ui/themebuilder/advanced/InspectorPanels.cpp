/*
 * Maps a selection to the code that builds its inspector panel: settings items through a table by
 * key, artwork elements through a single factory. InspectorColumn looks the factory up and calls
 * it with the builder and the parent for the new panel.
 */
#include "ui/themebuilder/advanced/InspectorPanels.h"

#include "ui/themebuilder/advanced/AdvancedThemeBuilder.h"
#include "ui/themebuilder/advanced/inspector/ElementInspector.h"
#include "ui/themebuilder/advanced/inspector/EmailFormPanel.h"
#include "ui/themebuilder/advanced/inspector/ScreenCopyPanel.h"
#include "ui/themebuilder/advanced/settings/ScreenSettingsPanels.h"

namespace mevo {

const std::map<std::string, InspectorPanelFactory>& settingsPanels() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. A new
    // settings item needs an entry here under its exact key.
    static const std::map<std::string, InspectorPanelFactory> panels{
        {"screenCopy",
         [](AdvancedThemeBuilder& builder, QWidget* parent) { return new ScreenCopyPanel(builder.model(), parent); }},
        {"emailForm",
         [](AdvancedThemeBuilder& builder, QWidget* parent) { return new EmailFormPanel(builder.model(), parent); }},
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
    static const InspectorPanelFactory inspector = [](AdvancedThemeBuilder& builder, QWidget* parent) -> QWidget* {
        // The slot is dereferenced unchecked, so the factory may be called only while an element
        // is selected. InspectorColumn does so in its slot branch.
        return new ElementInspector(builder, *builder.selection().slot(), parent);
    };
    return inspector;
}

}  // namespace mevo
