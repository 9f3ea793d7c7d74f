#pragma once

namespace mevo {

class Runtime;

// Runs the Qt desktop app (main window and tray item) on the calling thread while the main
// loop runs on a thread of its own. Returns the process exit status.
int runDesktop(Runtime& runtime, int argc, char** argv);

}  // namespace mevo
