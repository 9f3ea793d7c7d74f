#include "ui/support/DesktopFixture.h"

#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ViewContext.h"
#include "ui/support/TestApplication.h"

namespace mevo::testing {

AppControllerTiming withoutLaunchWindow(AppControllerTiming timing) {
    timing.windowOpenDelay = std::chrono::hours(24);
    return timing;
}

AppControllerTiming launchWindowTiming() {
    auto timing = RunningController::slowTiming();
    timing.windowOpenDelay = AppControllerTiming{}.windowOpenDelay;
    return timing;
}

DesktopFixture::DesktopFixture(nlohmann::json settings, DesktopFixtureOptions options)
    : app_(options.screens), clock_(std::make_shared<ManualClock>(std::chrono::system_clock::now())) {
    RunningControllerOptions run;
    run.clock = clock_;
    run.settingsWriter = settingsFile_.writer();
    run.pairingClock = std::move(options.pairingClock);
    run.pairingRandom = std::move(options.pairingRandom);
    // Built on this thread, the UI thread, before the main loop runs: as the program does.
    run.beforeRun = [this, trayAvailable = options.trayAvailable](Runtime& runtime) {
        shell_ = std::make_unique<DesktopShell>(runtime, DesktopOptions{trayAvailable});
    };
    // The launch stores the active theme from the background pool; a test that counts settings
    // writes or compares the file starts once that write is behind it. A test that talks to the
    // server starts once the listener has answered, ready or not: on a busy machine it comes up
    // well after the window.
    const bool serverStarts = !settings.is_object() || settings.value("autoStartOnLaunch", true);
    const LogCapture launch;
    core_ = std::make_unique<RunningController>(std::move(settings), options.timing, nullptr, std::move(run));
    port_ = core_->port();
    processEventsUntil([&] {
        const bool themes = launch.count("THEMES loaded") + launch.count("THEMES init failed") > 0;
        const bool listener = !serverStarts || launch.count("SERVER listener ready") +
                                                       launch.count("SERVER listener failed") +
                                                       launch.count("Failed to start server") > 0;
        return themes && listener;
    });
}

DesktopFixture::~DesktopFixture() { quit(); }

void DesktopFixture::quit() {
    shell_.reset();
    core_.reset();  // stopped, joined and shut down
}

const ViewContext& DesktopFixture::context() const { return shell_->context(); }
AppStateModel& DesktopFixture::model() { return shell_->model(); }

std::string DesktopFixture::getBody(const std::string& target) const {
    LoopbackClient client(port_);
    client.send("GET " + target + " HTTP/1.1\r\nConnection: close\r\n\r\n");
    const auto reply = ParsedReply::parse(client.readUntilClosed().value_or(""));
    return reply ? reply->body : "";
}

bool DesktopFixture::reportKioskSession(const std::string& kioskId, std::chrono::seconds age) {
    const auto at = clock_->now() - age;
    model().post([kioskId, at](AppState& state) {
        auto sessions = state.kioskSessions();
        KioskSession session;
        session.kioskId = kioskId;
        session.updatedAt = at;
        sessions[kioskId] = session;
        state.setKioskSessions(std::move(sessions));
    });
    return processEventsUntil([&] {
        const auto& sessions = model().state().kioskSessions;
        const auto found = sessions.find(kioskId);
        return found != sessions.end() && found->second.updatedAt == at;
    });
}

}  // namespace mevo::testing
