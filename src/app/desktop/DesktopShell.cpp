/*
 * Builds the desktop side of the program around a runtime and takes it down again. Two threads are
 * in play: widgets and shell members belong to the UI thread, the controller to the main loop.
 * Requests cross to the controller through Runtime::post and come back through onUiThread or a
 * queued call. The shell is built before the main loop starts and destroyed before the runtime is
 * stopped, so both ends can still be reached while it exists.
 */
#include "app/desktop/DesktopShell.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <thread>

#include "app/Runtime.h"
#include "app/desktop/DesktopHooks.h"
#include "app/desktop/DisplaySnapshot.h"
#include "platform/Log.h"
#include "platform/Version.h"
#include "services/housekeeping/ServiceWatcher.h"
#include "ui/AppIcon.h"
#include "ui/MainContent.h"
#include "ui/MainWindowHost.h"
#include "ui/MenuBarView.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ControllerActions.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/QtDialogPresenter.h"
#include "ui/common/PasswordAttempts.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/UiNotifications.h"
#include "ui/common/ViewContext.h"
#include "ui/lockdown/CursorRecenterController.h"
#include "ui/lockdown/DesktopKeyboard.h"
#include "ui/lockdown/KioskLockdownController.h"

namespace mevo {

namespace {

// Ends the Qt loop, which then takes the quit path. exit(), not quit(): Qt's quit first asks
// every window to close, and the main window's close question would cancel it.
void endQtLoop() {
    // Queued so that any thread may call it, and so that a call made before exec() still counts:
    // exit() has no effect on a loop that has not started, whereas a queued call waits for it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace

// Declared in the order they are built; destroyed in reverse, views first.
struct DesktopShell::Members {
    // Not owned: the runtime must outlive the shell, as the posted actions hold a reference to it.
    Runtime& runtime;
    // Copied before the main loop runs; replaced after a folder change.
    ServiceSet services;
    bool trayAvailable = false;
    DesktopKeyboard keyboard;
    KioskLockdownController lockdown;
    CursorRecenterController cursor;
    BackgroundTask tasks;
    SettingsWriter settingsWriter;
    AppStateModel model;
    DisplaySnapshot displays;
    ControllerActions actions;
    UiNotifications notifications;
    DesktopActions desktop;
    QtDialogPresenter dialogs;
    PasswordLocks passwordLocks;
    ViewContext context;
    std::unique_ptr<MenuBarView> menu;
    std::unique_ptr<QSystemTrayIcon> trayIcon;
    std::unique_ptr<MainWindowHost> windows;

    // Members are initialized in declaration order, whatever the order of this list. The lockdown
    // takes the address of the keyboard, the cursor controller uses both, and the password locks
    // point to the settings writer, so none of them may move above what it uses.
    explicit Members(Runtime& owner)
        : runtime(owner),
          services(owner.services()),
          keyboard(desktopKeyboard()),
          lockdown(KioskLockdownSetup{.settings = services.settings, .clock = owner.clock(), .keyboard = &keyboard}),
          cursor(services.settings, lockdown, &keyboard),
          settingsWriter(services.settings, tasks),
          model(*services.mainLoop, services.appState, owner.clock()),
          // Before the server can start, so GET /displays never answers an empty list here.
          displays(services.displays),
          desktop(services.linkOpener),
          passwordLocks(systemSteadyClock(), PasswordLockStore{.settings = services.settings,
                                                               .writer = &settingsWriter,
                                                               .wallClock = owner.clock()}) {}
};

namespace {

// Each action just posts to the main loop and returns, so a click never waits for the controller.
// The lambdas capture the runtime and service set themselves, not this function's parameters, and
// so stay valid after it returns.
ControllerActions controllerActions(Runtime& runtime, ServiceSet& services, QObject* uiGuard) {
    ControllerActions actions;
    actions.startServer = [&runtime] { runtime.post([&runtime] { runtime.controller().startServer(); }); };
    actions.stopServer = [&runtime] { runtime.post([&runtime] { runtime.controller().stopServer(); }); };
    actions.remotePrintSettingsChanged = [&runtime] {
        runtime.post([&runtime] { runtime.controller().remotePrintSettingsChanged(); });
    };
    actions.restartService = [&runtime](const std::string& id) {
        // The id is copied because the caller's reference may end before the loop gets here. The
        // watcher is looked up when the work runs; if there is none, the request is dropped.
        runtime.post([&runtime, id] {
            if (auto* watcher = runtime.controller().serviceWatcher()) watcher->manualRestart(id);
        });
    };
    // Makes a round trip: the UI thread posts, the main loop rebuilds the services, and the new
    // set returns to the UI thread. The guard covers both the write to the shell's service set and
    // the callback.
    actions.reinitializeServices = [&runtime, &services, guard = QPointer<QObject>(uiGuard)](
                                       std::function<void(ServiceSet)> done) {
        runtime.post([&runtime, &services, guard, done = std::move(done)] {
            runtime.controller().reinitializeServices();
            onUiThread(guard, [&services, fresh = runtime.controller().services(), done] {
                // Assigned on the UI thread, where the views read the set, and before the
                // callback, so that code reached from it already finds the new services through
                // the context.
                services = fresh;
                if (done) done(fresh);
            });
        });
    };
    return actions;
}

}  // namespace

DesktopShell::DesktopShell(Runtime& runtime, DesktopOptions options) : members_(std::make_unique<Members>(runtime)) {
    auto& p = *members_;
    QApplication::setQuitOnLastWindowClosed(false);  // the server runs on with no window
    // An explicit option wins: with true given, the result is true even where Qt finds no tray. Qt
    // is asked in either case, since value_or evaluates its argument first.
    p.trayAvailable = options.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
    if (!p.trayAvailable) logInfo("TRAY no system tray available: the main window stays open");

    p.actions = controllerActions(runtime, p.services, &p.model);
    // Holds plain pointers into Members. They stay valid because Members sits on the heap and is
    // not moved while the shell exists.
    p.context = ViewContext{.model = &p.model,
                            .tasks = &p.tasks,
                            .settingsWriter = &p.settingsWriter,
                            .actions = &p.actions,
                            .services = &p.services,
                            .lockdown = &p.lockdown,
                            .notifications = &p.notifications,
                            .desktop = &p.desktop,
                            .dialogs = &p.dialogs,
                            .passwordLocks = &p.passwordLocks};

    const auto quit = [] { endQtLoop(); };
    // The window host does not exist yet, so the callback looks it up through members_ on each
    // call instead of capturing it now.
    p.menu = std::make_unique<MenuBarView>(p.model, p.actions, [this] { members_->windows->open(); }, quit);
    if (p.trayAvailable) {
        p.trayIcon = std::make_unique<QSystemTrayIcon>(p.menu->trayIcon());
        p.trayIcon->setObjectName("trayIcon");
        p.trayIcon->setToolTip(p.menu->trayToolTip());
        // QSystemTrayIcon does not take ownership of the menu, which is why the destructor deletes
        // the icon first.
        p.trayIcon->setContextMenu(p.menu.get());
        // The icon is the connection's context object, so Qt drops the connection when the icon is
        // destroyed.
        QObject::connect(p.menu.get(), &MenuBarView::trayChanged, p.trayIcon.get(), [&p] {
            p.trayIcon->setIcon(p.menu->trayIcon());
            p.trayIcon->setToolTip(p.menu->trayToolTip());
        });
        p.trayIcon->show();
        p.lockdown.setTrayIcon(p.trayIcon.get());
    }

    MainWindowHost::Setup setup;
    setup.content = [context = &p.context] { return makeMainContent(*context); };
    setup.serverActions = {p.menu->openDashboardAction(), p.menu->toggleServerAction(), p.menu->quitAction()};
    setup.lockdown = &p.lockdown;
    setup.settings = p.services.settings;
    setup.trayAvailable = p.trayAvailable;
    setup.quit = quit;
    p.windows = std::make_unique<MainWindowHost>(std::move(setup));

    AppWindowHooks hooks = desktopWindowHooks(*p.windows, p.lockdown, p.cursor);
    // The setter runs on the main loop, where the controller calls the hooks. The lambda is
    // mutable so that the hooks can be moved out of its capture.
    runtime.post([&runtime, hooks = std::move(hooks)]() mutable { runtime.controller().setWindowHooks(std::move(hooks)); });
}

DesktopShell::~DesktopShell() {
    auto& p = *members_;
    // No task may outlive the services it holds: views first, then their work.
    p.windows.reset();
    // Before the menu, which the icon still points to as its context menu.
    p.trayIcon.reset();
    p.menu.reset();
    p.tasks.drain();
    // After the drain, so no settings write is still running in the pool when the queued ones are
    // written here.
    p.settingsWriter.flush();
}

const ViewContext& DesktopShell::context() const { return members_->context; }
AppStateModel& DesktopShell::model() const { return members_->model; }
MenuBarView& DesktopShell::menu() const { return *members_->menu; }
MainWindowHost& DesktopShell::windows() const { return *members_->windows; }
bool DesktopShell::trayAvailable() const { return members_->trayAvailable; }

int runDesktop(Runtime& runtime, int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductName);
    QApplication::setApplicationVersion(kVersion);
    useApplicationIdentity();
    // Built before the thread below starts, so copying the services cannot race with the main
    // loop.
    auto shell = std::make_unique<DesktopShell>(runtime);

    std::thread mainLoop([&runtime] {
        runtime.run([] { endQtLoop(); });
    });
    const int status = QApplication::exec();
    // Deleted explicitly while the QApplication exists and the runtime still runs: widgets need
    // the former, and the teardown uses services of the latter.
    shell.reset();
    runtime.stop();
    // Needed before returning, as destroying a std::thread that is still joinable terminates the
    // process.
    mainLoop.join();
    return status;
}

}  // namespace mevo
