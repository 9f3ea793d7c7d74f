/*
 * Builds a whole controller in a temp home and runs it on a thread of its own. The constructor
 * settles the settings file first, then creates the runtime, puts the test's substitutes in place
 * and starts the loop last; afterwards tests reach the controller through onLoop. stop() ends the
 * loop, and destruction goes through it too.
 */
#include "support/RunningController.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "state/AppState.h"
#include "support/ProgramProcess.h"

namespace mevo::testing {

void writeSettings(const AppPaths& paths, const nlohmann::json& settings) {
    std::filesystem::create_directories(paths.settingsFile().parent_path());
    if (writeFileAtomically(paths.settingsFile(), settings.dump())) throw std::runtime_error("settings not written");
}

AppControllerTiming RunningController::slowTiming() {
    AppControllerTiming timing;
    // An hour is longer than a test runs, so the periodic passes stay out of its way.
    timing.watcherInterval = std::chrono::hours(1);
    timing.diagnosticsInterval = std::chrono::hours(1);
    timing.listenerRestartDelay = std::chrono::milliseconds(300);
    return timing;
}

RunningController::RunningController(nlohmann::json settings, AppControllerTiming timing,
                                     const std::function<void(const AppPaths&)>& prepare, RunningControllerOptions options) {
    const AppPaths paths = home_.paths();
    if (!settings.contains("serverPort")) settings["serverPort"] = freeLoopbackPort();
    port_ = static_cast<std::uint16_t>(settings["serverPort"].get<std::int64_t>());
    addLoopbackOnlyServices(settings);
    writeSettings(paths, settings);
    // Runs after the settings are written, so it can read or replace them. port_ is already fixed
    // by then and would not follow a changed serverPort.
    if (prepare) prepare(paths);
    runtime_ = std::make_unique<Runtime>(paths, options.clock ? options.clock : systemClock());
    runtime_->controller().setSettingsFileWriter(std::move(options.settingsWriter));
    runtime_->controller().setPairingSources(std::move(options.pairingClock), std::move(options.pairingRandom));
    runtime_->create();
    // The fake shares its record with this object, so inhibitor() shows the counts whichever
    // instance the controller holds.
    runtime_->controller().setInhibitorFactory([record = inhibitor_] { return std::make_unique<FakeSleepInhibitor>(record); });
    runtime_->controller().setTiming(timing);
    runtime_->controller().setWindowHooks(std::move(options.windowHooks));
    if (options.beforeRun) options.beforeRun(*runtime_);
    // Started last, so the setup above cannot race with the main loop.
    loop_ = std::thread([this] { runtime_->run(); });
}

RunningController::~RunningController() {
    // The thread uses runtime_, so it has to be joined before the runtime is destroyed. home_,
    // declared first, goes last.
    stop();
    runtime_.reset();
}

void RunningController::stop() {
    // After a join the thread is no longer joinable, which makes a second call, such as the
    // destructor's, do nothing.
    if (!loop_.joinable()) return;
    runtime_->stop();
    loop_.join();
}

bool RunningController::isRunning() {
    return onLoop([](AppController& controller) { return controller.services().appState->isRunning(); });
}

bool RunningController::portOpen() const { return loopbackPortAccepts(port_); }

bool loopbackPortAccepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // The kernel completes the connection for a listening socket, so this succeeds even before the
    // server calls accept.
    const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

}  // namespace mevo::testing
