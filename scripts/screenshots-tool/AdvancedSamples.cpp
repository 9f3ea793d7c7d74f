/*
 * Builds the advanced maintenance pane with sample content for a screenshot. Settings are written
 * and the stored server token is deleted before the pane exists, so it starts from that state;
 * then the token section is given time to load and the result lines are filled in.
 */
#include "AdvancedSamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include "platform/Crypto.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "state/SettingsBatch.h"
#include "ui/maintenance/AdvancedPane.h"
#include "ui/maintenance/AdvancedRow.h"
#include "ui/maintenance/ServerTokenSection.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {

std::unique_ptr<QWidget> advancedPaneWithSamples(const ViewContext& context) {
    auto& settings = *context.services->settings;
    (void)settings.write(AppSettings::Batch()
                             .set(settings_catalogue::settingsPasswordHash, sha256Hex("sample"))
                             .set(settings_catalogue::defaultSection, "kioskMonitor"));
    (void)settings.secrets().keychainDelete(kServerAuthTokenAccount);
    auto pane = std::make_unique<AdvancedPane>(PaneContext::from(context));
    QElapsedTimer waited;
    waited.start();
    // Processing events lets the load finish while this function waits. After 5000 ms the wait
    // ends anyway, and the pane is returned as it is.
    while (!pane->serverToken()->isLoaded() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Each maintenance tool with an outcome line, as after a run.
    const struct {
        const char* line;
        const char* text;
        bool failed;
    } outcomes[] = {
        {"settingsBackupResult", "Saved MevoPreferences_2026-12-17_14-30-00.json", false},
        {"exportResult", "Exported 1204 jobs", false},
        {"deleteResult", "Error: Delete failed \u2014 check logs", true},
    };
    for (const auto& outcome : outcomes) {
        // Labels are found by object name, and one that is missing is skipped without an error. A
        // renamed label therefore shows up as an empty line in the picture.
        if (auto* line = pane->findChild<QLabel*>(outcome.line)) showResult(line, QString::fromUtf8(outcome.text), outcome.failed);
    }
    return pane;
}

}  // namespace mevo::screenshots
