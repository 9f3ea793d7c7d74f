/*
 * Checks the text, accessible name, icon and tone of the route and status badges, and renders one
 * badge to an image to confirm that its tone really reaches the pixels.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "ui/common/JobBadgeWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

TEST(JobBadgeWidgetsTest, RouteBadgesReadAsDeliveryAndShowTheirSymbol) {
    testing::TestApplication app;
    RouteBadge ship(RemotePrintRoute::ship);
    EXPECT_EQ(ship.content().text, "Ship to home");
    EXPECT_EQ(ship.accessibleName(), "Delivery: Ship to home");
    EXPECT_FALSE(ship.content().icon.isNull());
    EXPECT_EQ(ship.content().look.tone, TextTone::orange);
    // Widths are compared with each other because absolute sizes depend on the font.
    EXPECT_GT(ship.sizeHint().width(), RouteBadge(RemotePrintRoute::vendor).sizeHint().width());
}

TEST(JobBadgeWidgetsTest, StatusBadgeIsDrawnInItsColour) {
    testing::TestApplication app;
    StatusBadge created(QStringLiteral("created"));
    // The badge is never shown, so nothing lays it out; it needs its preferred size before it is
    // grabbed.
    created.resize(created.sizeHint());
    const QImage image = created.grab().toImage();
    const QColor green = toneColor(TextTone::green, created.palette());
    bool sawGreenText = false;
    for (int y = 0; y < image.height() && !sawGreenText; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Smoothed glyph edges blend with the background, so one pixel of the exact tone is
            // enough. The break leaves only the row, and the flag in the outer condition ends the
            // search.
            if (image.pixelColor(x, y) == green) {
                sawGreenText = true;
                break;
            }
        }
    }
    EXPECT_TRUE(sawGreenText);
    EXPECT_EQ(StatusBadge(QStringLiteral("Completed")).content().look.tone, TextTone::secondary);
}

}  // namespace
}  // namespace mevo
