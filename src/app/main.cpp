#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include "app/HelpText.h"
#include "app/Runtime.h"
#include "app/desktop/DesktopShell.h"
#include "platform/Version.h"

namespace {

void printHelp(const char* program) {
    const char* home = std::getenv("MEVO_HOME");
    std::cout << mevo::helpText(program, mevo::AppPaths::fromEnvironment(), home && *home);
}

bool displayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;  // offscreen, vnc...: Qt was told where to draw
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printHelp(argv[0]);
            return 0;
        }
        if (arg == "--version") {
            std::cout << mevo::kProductName << " " << mevo::kVersion << "\n";
            return 0;
        }
        if (arg == "--headless") {
            headless = true;
            continue;
        }
        std::cerr << argv[0] << ": unknown option '" << arg << "'\nTry '" << argv[0] << " --help'.\n";
        return 2;
    }

    if (!headless && !displayAvailable()) {
        std::cerr << "No display available: running headless.\n";
        headless = true;
    }

    mevo::Runtime runtime(mevo::AppPaths::fromEnvironment());
    runtime.create();
    if (headless) {
        runtime.printDashboardLineWhenListening();
        runtime.run();
        return 0;
    }
    return mevo::runDesktop(runtime, argc, argv);
}
