/*
 * Checks the arithmetic and the life cycle of dragging the email form in the preview. A theme's
 * stored position and width become a resting state, press remembers that state and the pointer,
 * move turns pointer travel into a new position, and release reports it or nothing. Positions are
 * fractions of the free space, while boxes are in design units, and the preview scale converts
 * between pointer points and those units. The tests cover stored values outside the drag ranges,
 * clamping, the click threshold and the percent readout.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/EmailFormDrag.h"

namespace mevo::themebuilder {
namespace email_form_drag_test {

// Passing nullopt leaves the theme field absent, so the resting state falls back to the defaults:
// 0.5 across, 0.42 down and 800 wide.
EmailFormRest restOf(std::optional<double> x, std::optional<double> y, std::optional<double> width) {
    Theme theme;
    theme.emailFormX = x;
    theme.emailFormY = y;
    theme.emailFormWidth = width;
    return emailFormRest(theme);
}

TEST(EmailFormDrag, TheFormSitsWhereTheThemeSaysEvenOutsideTheDragRanges) {
    const auto defaults = restOf(std::nullopt, std::nullopt, std::nullopt);
    // The free width is 1920 - 800 = 1120, and half of it gives x = 560. Vertically the fraction
    // applies to 986 units that begin 94 below the top.
    EXPECT_EQ(emailFormBox(defaults, defaults.position), (DesignBox{560, 94 + 986 * 0.42, 800, 70}));
    const auto stored = restOf(1.4, 0.05, 2000);
    EXPECT_EQ(stored.position, (FormPosition{1.4, 0.05}));
    // A form 2000 wide leaves 1920 - 2000 = -80 of free width, so a stored 1.4 puts its left edge
    // at -112. Resting values are used as stored; the limits apply only to a drag.
    EXPECT_DOUBLE_EQ(emailFormBox(stored, stored.position).x, -80 * 1.4);
    EXPECT_DOUBLE_EQ(emailFormBox(stored, stored.position).y, 94 + 49.3);
}

// Pointer movements in preview points at scale 0.5, from a press at (100, 100).
TEST(EmailFormDrag, MovesFollowThePointerAndClampToTheScreen) {
    struct Case {
        const char* name;
        EmailFormRest rest;
        double tx;
        double ty;
        // The expected result of release; nullopt means that the gesture counted as a click.
        std::optional<FormPosition> reported;
    };
    const auto defaults = restOf(std::nullopt, std::nullopt, std::nullopt);
    // Travel is divided by the scale: 48 points at 0.5 are 96 units, so x becomes (560 + 96) /
    // 1120. The threshold is measured along the diagonal, so 3 and 3 give about 4.24 and pass 4,
    // while exactly 4 does not. With no free width left, x is reported as 0, which also avoids
    // dividing by zero at 1920. A stored 0.05 moved 5 points down reaches only about 0.06 and is
    // lifted to 0.1.
    const std::vector<Case> cases = {
        {"48 right", defaults, 48, 0, FormPosition{656.0 / 1120, 0.42}},
        {"far up", defaults, 0, -2000, FormPosition{0.5, 0.1}},
        {"far down", defaults, 0, 2000, FormPosition{0.5, 0.7}},
        {"far left", defaults, -2000, 0, FormPosition{0, 0.42}},
        {"far right", defaults, 2000, 0, FormPosition{1, 0.42}},
        {"a 3-point move is a click", defaults, 3, 0, std::nullopt},
        {"exactly 4 points is still a click", defaults, 0, 4, std::nullopt},
        {"diagonal past 4 points", defaults, 3, 3, FormPosition{(6 + 560.0) / 1120, (6 + 986 * 0.42) / 986}},
        {"as wide as the screen", restOf(0.5, 0.42, 2000), 100, 0, FormPosition{0, 0.42}},
        {"exactly the screen's width", restOf(0.5, 0.42, 1920), -100, 0, FormPosition{0, 0.42}},
        {"from a stored 0.05, 5 down", restOf(0.5, 0.05, std::nullopt), 0, 5, FormPosition{0.5, 0.1}},
        {"from a stored 1.4", restOf(1.4, 0.42, std::nullopt), -10, 0, FormPosition{1, 0.42}},
    };
    for (const auto& c : cases) {
        EmailFormDrag drag;
        drag.press(100, 100, c.rest);
        drag.move(100 + c.tx, 100 + c.ty, 0.5);
        EXPECT_EQ(drag.dragging, c.reported.has_value()) << c.name;
        const auto reported = drag.release();
        // Stops the test when only one side has a value, because the block below reads both.
        ASSERT_EQ(reported.has_value(), c.reported.has_value()) << c.name;
        if (reported) {
            EXPECT_NEAR(reported->x, c.reported->x, 1e-12) << c.name;
            EXPECT_NEAR(reported->y, c.reported->y, 1e-12) << c.name;
        }
        // Release must clear the whole gesture, after a click as well as after a drag, so that the
        // next press starts afresh.
        EXPECT_FALSE(drag.dragging || drag.pressed() || drag.x || drag.y) << c.name;
    }
}

TEST(EmailFormDrag, TheDragStartsFromThePressAndKeepsGoingBackInsideTheThreshold) {
    EmailFormDrag drag;
    EXPECT_FALSE(drag.move(10, 10, 0.5));  // no press
    drag.press(0, 0, restOf(std::nullopt, std::nullopt, std::nullopt));
    // About 2.8 points of travel, still below the threshold, so the move is not taken as a drag.
    EXPECT_FALSE(drag.move(2, 2, 0.5));
    EXPECT_FALSE(drag.dragging);
    EXPECT_TRUE(drag.move(48, 0, 0.5));
    EXPECT_TRUE(drag.dragging);
    // Back near the press: still a drag, now at the resting place.
    EXPECT_TRUE(drag.move(1, 0, 0.5));
    // One point at scale 0.5 is two units, measured from the press and not from the previous move:
    // 560 + 2 = 562.
    EXPECT_NEAR(*drag.x, 562.0 / 1120, 1e-12);
    drag.cancel();
    // After a cancel there is no position left to report, even though a drag was under way.
    EXPECT_FALSE(drag.release());
}

TEST(EmailFormDrag, AMissingDraggedValueReportsTheRestingOne) {
    EmailFormDrag drag;
    drag.press(0, 0, restOf(0.3, 0.6, std::nullopt));
    drag.move(0, 100, 0.5);
    // Empties one axis in the middle of the drag. Release must then fill x from the resting 0.3
    // and still report the dragged y, which 200 units of travel push past the limit of 0.7.
    drag.x.reset();
    const auto reported = drag.release();
    ASSERT_TRUE(reported);
    EXPECT_DOUBLE_EQ(reported->x, 0.3);
    EXPECT_DOUBLE_EQ(reported->y, 0.7);
}

TEST(EmailFormDrag, TheReadoutTruncatesWholePercents) {
    // Fractions of a percent are cut off, not rounded: 656 / 1120 is 58.57 percent and reads 58.
    // In double arithmetic 0.57 * 100 falls just below 57 and must still read 57, so a bare cast
    // to int would not do.
    const std::vector<std::pair<FormPosition, std::string>> cases = {
        {{0.5, 0.42}, "X:50%  Y:42%"},
        {{656.0 / 1120, 0.42}, "X:58%  Y:42%"},
        {{0.425, 0.57}, "X:42%  Y:57%"},
        {{0, 0.1}, "X:0%  Y:10%"},
        {{1, 0.7}, "X:100%  Y:70%"},
    };
    for (const auto& [position, readout] : cases) EXPECT_EQ(positionReadout(position), readout);
}

}  // namespace email_form_drag_test
}  // namespace mevo::themebuilder
