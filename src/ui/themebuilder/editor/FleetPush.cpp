/*
 * Saves the editor's fleet fields and then sends the stored settings to the kiosks that are
 * online. The write comes first, and only its success leads to sendStored, so a failed save sends
 * nothing. Either way the outcome is put in the editor's state before the caller's callback runs.
 */
#include "ui/themebuilder/editor/FleetPush.h"

#include <memory>

#include "models/KioskCommand.h"
#include "models/themebuilder/ScreensFlowEdits.h"
#include "platform/Log.h"
#include "state/KioskPresence.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/KioskCommands.h"
#include "ui/common/SettingsWriter.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

std::string commaJoined(const std::vector<std::string>& ids) {
    std::string text;
    // The separator goes in front of an id once there is text: "k1" and "k2" give "k1, k2", and an
    // empty list gives an empty string.
    for (const auto& id : ids) text += (text.empty() ? "" : ", ") + id;
    return text;
}

void sendStored(ThemeBuilderEditor& editor, const KioskSettings& fleet) {
    auto& result = editor.state().fleetPushResult;
    AppStateModel* appState = editor.inputs().appState;
    if (!appState) {
        result = "Saved";
        return;
    }
    // Who is online is decided after the save, at the moment of sending.
    const auto ids = onlineKioskIds(appState->state().kioskSessions, appState->now());
    if (ids.empty()) {
        result = "Saved (no kiosks online)";
        return;
    }
    if (editor.inputs().tasks) {
        for (const auto& id : ids) {
            sendKioskCommand(*editor.inputs().tasks, editor.inputs().services,
                             KioskCommand{"applySettings", std::nullopt, fleet}, id);
        }
    }
    result = themebuilder::fleetPushedText(ids.size());
    // The ids only: the dictionary may carry staff PINs.
    logInfo("FLEET screens settings pushed to " + commaJoined(ids));
}

}  // namespace

void saveAndPushFleet(ThemeBuilderEditor& editor, std::function<void()> shown) {
    SettingsWriter* writer = editor.inputs().settingsWriter;
    // Without a writer nothing is saved or sent, the last result stays and `shown` is not called.
    if (!writer) return;
    // A copy, so typing after the click does not change what is saved.
    const themebuilder::FleetStartValues values = editor.state().fleet;
    // What the write stored, so the kiosks get exactly that dictionary.
    auto stored = std::make_shared<KioskSettings>();
    writer->save(
        &editor, "the fleet settings",
        [values, stored](AppSettings& settings) {
            // The dictionary is copied after the new values are written into it, so it also
            // carries the keys this editor does not edit.
            return settings.updateFleetSettings([&](KioskSettings& fleet) {
                themebuilder::writeScreensFleetValues(fleet, values);
                *stored = fleet;
            });
        },
        [&editor, stored, shown] {
            sendStored(editor, *stored);
            if (shown) shown();
        },
        [&editor, shown](const QString& error) {
            editor.state().fleetPushResult = error.toStdString();
            if (shown) shown();
        });
}

}  // namespace mevo
