#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/HelpText.h"
#include "app/Runtime.h"
#include "app/SingleInstance.h"
#include "app/desktop/DesktopShell.h"
#include "platform/AllocatorPolicy.h"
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
    mevo::applyAllocatorPolicy();
    bool headless = false;
    std::optional<std::string> link;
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
        if (!arg.empty() && arg.front() != '-' && !link) {
            link = std::string(arg);
            continue;
        }
        std::cerr << argv[0] << ": unknown option '" << arg << "'\nTry '" << argv[0] << " --help'.\n";
        return 2;
    }

    const auto paths = mevo::AppPaths::fromEnvironment();
    // One instance per home: a later start hands over its link, or asks for the window, and
    // ends; it never starts a second server.
    auto instance = mevo::startOrForward(mevo::instanceSocketPath(paths),
                                         link ? mevo::openLinkMessage(*link) : std::string(mevo::kFrontMessage));
    switch (instance.outcome) {
        case mevo::InstanceStart::Outcome::forwarded:
            return 0;
        case mevo::InstanceStart::Outcome::unreachable:
            std::cerr << argv[0] << ": " << mevo::kProductName << " is running but did not answer: " << instance.error
                      << "\n";
            return 1;
        case mevo::InstanceStart::Outcome::unavailable:
            std::cerr << "Links cannot reach this instance later: " << instance.error << "\n";
            break;
        case mevo::InstanceStart::Outcome::first:
            break;
    }

    if (!headless && !displayAvailable()) {
        std::cerr << "No display available: running headless.\n";
        headless = true;
    }

    mevo::Runtime runtime(paths);
    runtime.adoptInstanceChannel(std::move(instance.channel));
    runtime.create();
    // Handled once launch has finished, like a link the running instance is handed.
    if (link) runtime.post([&runtime, link = *link] { runtime.controller().handleLink(link); });
    if (headless) {
        runtime.printDashboardLineWhenListening();
        runtime.run();
        return 0;
    }
    return mevo::runDesktop(runtime, argc, argv);
}
