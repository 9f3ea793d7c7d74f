#pragma once

namespace mevo {

class Runtime;

// The window around a running runtime; the server program is built without one.
using DesktopEntry = int (*)(Runtime& runtime, int argc, char** argv);

// The program from its command line: options, the single instance, the runtime, then the
// desktop or the headless loop. Without a desktop entry the program always runs headless.
// With one, a headless run hands itself to the server program beside it when there is one:
// that program loads none of the desktop's libraries, so a server at rest holds less.
int launch(int argc, char** argv, DesktopEntry desktop);

}  // namespace mevo
