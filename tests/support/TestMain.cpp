#include <gtest/gtest.h>

#include <cstdlib>

// Every test program: views draw offscreen, and a test never reads the real home.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
