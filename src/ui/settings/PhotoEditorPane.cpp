/*
 * Lays out switches for the kiosks' photo editor in two sections and ties each to a field of the
 * configuration model. The pane holds no state of its own: addSwitch receives the model, the
 * field's name and the member it edits, so the constructor is all there is. One switch also
 * depends on another, which enableWhile sets up once both exist.
 */
#include "ui/settings/PhotoEditorPane.h"

#include <QCheckBox>
#include <QFormLayout>

#include "ui/settings/ProfileControls.h"

namespace mevo {

using Fields = ConfigurationModel::Fields;

PhotoEditorPane::PhotoEditorPane(const SettingsPaneContext& context, QWidget* parent) : QScrollArea(parent) {
    auto& model = *context.model;
    const auto column = paneColumn(*this, "PhotoEditorPane");

    auto* editing = formSection(tr("Editing"), column);
    addSwitch(editing, tr("Allow shift & zoom"), "shiftZoomSwitch", model, "fleetAllowShiftZoom", &Fields::fleetAllowShiftZoom);
    addSwitch(editing, tr("Allow photo rotation"), "rotateSwitch", model, "fleetAllowRotate", &Fields::fleetAllowRotate,
              tr("Off removes the rotate options from the zoom & crop editor."));

    auto* enhance = formSection(tr("Auto-enhance"), column);
    addSwitch(enhance, tr("Allow auto-enhance"), "autoEnhanceSwitch", model, "fleetAllowAutoEnhance",
              &Fields::fleetAllowAutoEnhance, tr("Off hides the auto-enhance button on all kiosks."));
    auto* byDefault = addSwitch(enhance, tr("On by default"), "autoEnhanceDefaultSwitch", model, "fleetAutoEnhanceDefault",
                                &Fields::fleetAutoEnhanceDefault,
                                tr("Auto-enhance starts applied for every customer session. Requires Allow auto-enhance."));
    // Starting with auto-enhance applied makes sense only where the tool is allowed, so this
    // switch follows fleetAllowAutoEnhance. The name and the member pointer have to refer to the
    // same field.
    enableWhile(byDefault, model, "fleetAllowAutoEnhance", &Fields::fleetAllowAutoEnhance);
    finishPaneColumn(*this, column);
}

}  // namespace mevo
