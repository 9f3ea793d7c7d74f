#include "platform/GioMount.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mevo {
namespace {

// Only the local file system is asked (no GVfs daemon, nothing leaves the machine): a volume
// that cannot be mounted answers with GIO's reason instead of waiting out the time-out.
TEST(GioMount, AVolumeThatCannotBeMountedAnswersWithTheReason) {
    ::setenv("GIO_USE_VFS", "local", 1);
    const auto error = mountEnclosingVolume("file:///", MountSignIn{"photo", "not-used"}, std::chrono::seconds(20));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->empty());
    EXPECT_EQ(error->find("not-used"), std::string::npos);
}

}  // namespace
}  // namespace mevo
