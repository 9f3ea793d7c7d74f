/*
 * Pins the message and error flag that RemoteOrderActionResult gives for reprints and order
 * sheets.
 */
#include <gtest/gtest.h>

#include "models/RemoteOrderActionResult.h"

namespace mevo {
namespace remote_order_action_result_test {

// The count of reprinted items is tested first: with 0 it gives the same error whatever the second
// count is. A partial success such as (2, 1) is still flagged as an error.
TEST(RemoteOrderActionResultTest, ReprintLinesByTheFirstRuleThatHolds) {
    using R = RemoteOrderActionResult;
    const std::string none = "Couldn't reprint locally \u2014 the image is no longer on disk. Use Re-queue on Server.";
    EXPECT_EQ(R::reprint(0, 0), (R{none, true}));
    EXPECT_EQ(R::reprint(0, 3), (R{none, true}));
    EXPECT_EQ(R::reprint(2, 1),
              (R{"Reprinted 2; 1 couldn't be reprinted locally \u2014 use Re-queue on Server.", true}));
    EXPECT_EQ(R::reprint(1, 0), (R{"Reprinted 1 print.", false}));
    EXPECT_EQ(R::reprint(2, 0), (R{"Reprinted 2 prints.", false}));
    EXPECT_TRUE(R::orderSheet(false).isError);
    EXPECT_EQ(R::orderSheet(true), (R{"Order sheet sent to print.", false}));
}

}  // namespace remote_order_action_result_test
}  // namespace mevo
