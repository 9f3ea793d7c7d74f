/*
 * Takes the program from its command line to its main loop: it reads the options, lets the
 * separate server program take over a headless run, settles which process is the one instance, and
 * then runs the desktop or the headless loop. The exit code is 0 for help, version, a forwarded
 * start and a finished headless run, 1 when the running instance does not answer, and 2 for a bad
 * argument; a desktop run returns the desktop's own.
 */
#include "app/Launch.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/HelpText.h"
#include "app/Runtime.h"
#include "app/ServerProgram.h"
#include "app/SingleInstance.h"
#include "platform/AllocatorPolicy.h"
#include "platform/Version.h"

namespace mevo {

namespace {

void printHelp(const char* program) {
    const char* home = std::getenv("MEVO_HOME");
    // A MEVO_HOME that is set but empty counts as unset for the heading.
    std::cout << helpText(program, AppPaths::fromEnvironment(), home && *home);
}

bool displayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;  // offscreen, vnc...: Qt was told where to draw
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int launch(int argc, char** argv, DesktopEntry desktop) {
    applyAllocatorPolicy();
    bool headless = false;
    std::optional<std::string> link;
    // Arguments count in order: "--help --bad" prints the help and returns 0, "--bad --help"
    // returns 2.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printHelp(argv[0]);
            return 0;
        }
        if (arg == "--version") {
            std::cout << kProductName << " " << kVersion << "\n";
            return 0;
        }
        if (arg == "--headless") {
            headless = true;
            continue;
        }
        // Only the first argument without a leading dash is the link; a second one, or an empty
        // one, ends in the error below.
        if (!arg.empty() && arg.front() != '-' && !link) {
            link = std::string(arg);
            continue;
        }
        std::cerr << argv[0] << ": unknown option '" << arg << "'\nTry '" << argv[0] << " --help'.\n";
        return 2;
    }

    // Before the instance socket is taken: the server program takes it itself.
    if (desktop && (headless || !displayAvailable())) runServerProgramInstead(argv);

    const auto paths = AppPaths::fromEnvironment();
    // One instance per home: a later start hands over its link, or asks for the window, and
    // ends; it never starts a second server.
    auto instance = startOrForward(instanceSocketPath(paths),
                                   link ? openLinkMessage(*link) : std::string(kFrontMessage));
    switch (instance.outcome) {
        case InstanceStart::Outcome::forwarded:
            return 0;
        case InstanceStart::Outcome::unreachable:
            std::cerr << argv[0] << ": " << kProductName << " is running but did not answer: " << instance.error
                      << "\n";
            return 1;
        case InstanceStart::Outcome::unavailable:
            // Not fatal: the start goes on without a channel, which adoptInstanceChannel()
            // accepts.
            std::cerr << "Links cannot reach this instance later: " << instance.error << "\n";
            break;
        case InstanceStart::Outcome::first:
            break;
    }

    // A desktop build gets here without a display when no server program could take over.
    if (!headless && !displayAvailable()) {
        std::cerr << "No display available: running headless.\n";
        headless = true;
    }
    if (!desktop) headless = true;

    Runtime runtime(paths);
    // Adopted before the loop runs: messages arriving during the start are posted and wait for it.
    runtime.adoptInstanceChannel(std::move(instance.channel));
    runtime.create();
    // Handled once launch has finished, like a link the running instance is handed.
    if (link) runtime.post([&runtime, link = *link] { runtime.controller().handleLink(link); });
    if (headless) {
        runtime.printDashboardLineWhenListening();
        runtime.run();
        return 0;
    }
    return desktop(runtime, argc, argv);
}

}  // namespace mevo
