/*
 * Starts the program with the Qt desktop app as its front end.
 */
#include "app/Launch.h"
#include "app/desktop/DesktopShell.h"

int main(int argc, char** argv) {
    return mevo::launch(argc, argv, &mevo::runDesktop);
}
