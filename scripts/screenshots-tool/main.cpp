// Renders the registered views (ScreenshotViews.cpp) with sample data, offscreen, to
// <out>/<name>.png: a way for people to look at the whole UI without a display. The sample
// core runs under a temporary home with its server off; nothing leaves the machine. Exits 1
// when a view threw, built nothing or drew a blank picture (CTest runs it so).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "PictureCheck.h"
#include "ScreenshotViews.h"
#include "app/Runtime.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Version.h"
#include "ui/AppIcon.h"
#include "ui/common/AppStateModel.h"

namespace {

using namespace mevo;

// Lets queued deliveries and layouts settle.
void settle(int milliseconds = 150) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// The common sample data: a running server with a few kiosks and today's prints.
void sampleState(AppState& state) {
    state.setPort(8484);
    state.setIsRunning(true);
    state.mergePrintCounts({{"Kiosk-1", 12}, {"Kiosk-2", 7}});
}

// Builds one view with its sample data and writes its picture; false, said on standard error,
// when it built nothing, or its file is missing, unreadable or blank.
bool shoot(DesktopShell& shell, const screenshots::ScreenshotView& view, const std::filesystem::path& out) {
    shell.model().post([&view](AppState& state) {
        sampleState(state);
        if (view.sample) view.sample(state);
    });
    settle();
    QWidget* borrowed = nullptr;
    auto owned = view.build(shell, borrowed);
    QWidget* widget = owned ? owned.get() : borrowed;
    if (!widget) {
        std::cerr << "screenshots: " << view.name << " built nothing\n";
        return false;
    }
    widget->resize(view.size.isValid() ? view.size : widget->sizeHint());
    widget->show();
    settle();
    const auto file = out / (view.name + ".png");
    const auto name = QString::fromStdString(file.string());
    const bool saved = widget->grab().save(name);
    widget->hide();
    if (!saved) {
        std::cerr << "screenshots: cannot write " << file << "\n";
        return false;
    }
    // Read back from the file: what people open is what is judged.
    if (const auto blank = screenshots::blankReason(QImage(name)); !blank.isEmpty()) {
        std::cerr << "screenshots: " << file.string() << " " << blank.toStdString() << "\n";
        return false;
    }
    std::cout << file.string() << "\n";
    return true;
}

int run(const std::filesystem::path& out) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mevo-screenshots-XXXXXX").string();
    char* home = ::mkdtemp(pattern.data());
    if (!home) {
        std::cerr << "screenshots: cannot make a temporary home\n";
        return 1;
    }
    const std::filesystem::path homePath(home);
    ::setenv("MEVO_HOME", home, 1);
    ::setenv("MEVO_LOOPBACK_ONLY", "1", 1);
    const auto paths = AppPaths::fromEnvironment();
    std::filesystem::create_directories(paths.settingsFile().parent_path());
    const nlohmann::json settings = {{"autoStartOnLaunch", false}, {"heartbeatEndpointURL", "http://127.0.0.1:9/"},
                                     {"internetProbeURL", "http://127.0.0.1:9/"}};
    (void)writeFileAtomically(paths.settingsFile(), settings.dump());

    int status = 0;
    {
        Runtime runtime(paths);
        runtime.create();
        auto shell = std::make_unique<DesktopShell>(runtime, DesktopOptions{false});
        std::thread loop([&runtime] { runtime.run(); });
        settle(1500);  // the launch sequence first: it sets the server state of its own
        std::filesystem::create_directories(out);
        for (const auto& view : screenshots::screenshotViews()) {
            try {
                if (!shoot(*shell, view, out)) status = 1;
            } catch (const std::exception& error) {
                std::cerr << "screenshots: " << view.name << " threw: " << error.what() << "\n";
                status = 1;
            }
        }
        shell.reset();
        runtime.stop();
        loop.join();
    }
    std::filesystem::remove_all(homePath);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(mevo::kProductName);
    mevo::useApplicationIdentity();
    const std::filesystem::path out = argc > 1 ? argv[1] : "build/screenshots";
    return run(out);
}
