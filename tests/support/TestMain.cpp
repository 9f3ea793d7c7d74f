#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "support/TempHome.h"

// Every test program: views draw offscreen, a test never reads the real home, and no test
// reaches the machine's service discovery, the user's keyring or the network. Code that
// reaches the process-wide logger (or anything else found through the environment) lands in
// a throwaway home of its own.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    mevo::testing::TempHome processHome;
    ::setenv("MEVO_HOME", processHome.path().c_str(), 1);
    // A system bus that does not exist: no test announces itself through the machine's Avahi
    // daemon. The one test that checks the advertisement runs a daemon of its own.
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (processHome.path() / "no-system-bus").string()).c_str(), 1);
    // A session bus that does not exist: nothing reaches a real Secret Service.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + processHome.path().string() + "/no-session-bus").c_str(), 1);
    // Outbound HTTP reaches only loopback fakes, in this program and in every one it starts.
    ::setenv("MEVO_LOOPBACK_ONLY", "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    mevo::Logger::shared().flush();  // nothing is still being written when the home goes
    return status;
}
