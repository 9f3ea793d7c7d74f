#include "app/Launch.h"

// The program without the desktop: kiosks, services and the staff page only.
int main(int argc, char** argv) {
    return mevo::launch(argc, argv, nullptr);
}
