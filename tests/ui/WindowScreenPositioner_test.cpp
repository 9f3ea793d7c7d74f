/*
 * Checks how windows are placed on a preferred display, using a test application with simulated
 * screens. The first tests call the move directly and compare frame geometry before and after. The
 * last goes through positionNewWindow(), which registers the window with the lockdown controller
 * at once but moves it on a later event loop turn, so it has to process events before checking the
 * position.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/WindowScreenPositioner.h"
#include "ui/common/ScreenNames.h"
#include "ui/lockdown/KioskLockdownController.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

using testing::TestApplication;

// The name must belong to a present display, as the result is dereferenced unchecked.
QRect areaOf(const QString& name) { return screenForName(name)->availableGeometry(); }

// A shown window on "HDMI-1", away from its centre.
std::unique_ptr<QWidget> windowOnHdmi(QSize size = {1000, 650}) {
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    // Off centre on purpose: a window wrongly re-centred on its own display would change position
    // and be noticed.
    window->move(40, 30);
    window->show();
    return window;
}

TEST(WindowScreenPositionerTest, MovesOnlyToADisplayOfExactlyThatName) {
    TestApplication app(TestApplication::Screens::two);
    ASSERT_NE(screenForName("HDMI-1"), nullptr);
    ASSERT_NE(screenForName("DP-2"), nullptr);
    {
        auto window = windowOnHdmi();
        const QSize frame = window->frameGeometry().size();
        moveWindowToPreferredScreen(window.get(), "DP-2");
        // DP-2 starts at x = 1920 and measures 1280 by 1024. A frame of 1000 by 650 would go to
        // 1920 + 140 = 2060 and 187. The real frame size is used because decorations may add to
        // it.
        EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(1920 + (1280 - frame.width()) / 2, (1024 - frame.height()) / 2));
        EXPECT_EQ(window->frameGeometry().size(), frame);
        EXPECT_EQ(window->screen(), screenForName("DP-2"));
    }
    // Near misses: empty, wrong case, an absent display and a trailing space. None may move the
    // window.
    for (const char* name : {"", "dp-2", "DP-3", "DP-2 "}) {
        auto window = windowOnHdmi();
        const QRect before = window->frameGeometry();
        moveWindowToPreferredScreen(window.get(), name);
        EXPECT_EQ(window->frameGeometry(), before) << name;
    }
    {  // already on the display: left where it is
        auto window = windowOnHdmi();
        const QRect before = window->frameGeometry();
        moveWindowToPreferredScreen(window.get(), "HDMI-1");
        EXPECT_EQ(window->frameGeometry(), before);
    }
}

TEST(WindowScreenPositionerTest, AWindowLargerThanTheAreaGetsAnOriginOutsideIt) {
    TestApplication app(TestApplication::Screens::two);
    auto window = windowOnHdmi({1400, 1100});
    moveWindowToPreferredScreen(window.get(), "DP-2");
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(frame.size().height() > 1024, true);
    // Centring gives negative offsets here: for 1400 by 1100 on 1280 by 1024 they are -60 and -38,
    // and the origin is not clamped to the area.
    EXPECT_LT(frame.top(), areaOf("DP-2").top());
    EXPECT_LT(frame.left(), areaOf("DP-2").left());
    // (1920 - 1400) / 2 = 260 and (1080 - 1100) / 2 = -10.
    EXPECT_EQ(centredOrigin(QRect(0, 0, 1920, 1080), QSize(1400, 1100)), QPoint(260, -10));
}

TEST(WindowScreenPositionerTest, NamesDifferingOnlyInNormalisationMatch) {
    TestApplication app(TestApplication::Screens::accented);
    // The literals are split because "c" is a hex digit: unsplit, the escape would swallow it. The
    // first spells É as one code point, the second as E plus a combining accent.
    const QString nfc = QString::fromUtf8("\xc3\x89" "cran-2");
    const QString nfd = QString::fromUtf8("E\xcc\x81" "cran-2");
    ASSERT_NE(screenForName(nfc), nullptr);
    EXPECT_EQ(screenForName(nfd), screenForName(nfc));
    // Looked up by the decomposed spelling, the display still reports the composed one.
    EXPECT_EQ(displayName(screenForName(nfd)), nfc);
    EXPECT_EQ(screenForName(QString::fromUtf8("\xc3\xa9" "cran-2")), nullptr);  // letter case counts
}

TEST(WindowScreenPositionerTest, RegistersTheWindowAndMovesItLaterOnlyWhileItExists) {
    TestApplication app(TestApplication::Screens::two);
    KioskLockdownController lockdown;
    auto window = windowOnHdmi();
    const QRect before = window->frameGeometry();
    positionNewWindow(*window, lockdown, "DP-2");
    EXPECT_EQ(lockdown.registeredWindow(), window.get());
    EXPECT_EQ(window->frameGeometry(), before);  // not yet: on a later turn
    QCoreApplication::processEvents();
    EXPECT_EQ(window->screen(), screenForName("DP-2"));

    // Closed before its queued move: nothing happens, nothing is touched.
    auto doomed = windowOnHdmi();
    positionNewWindow(*doomed, lockdown, "DP-2");
    doomed.reset();
    QCoreApplication::processEvents();
    // The controller lets go of a destroyed window and does not fall back to the one registered
    // earlier.
    EXPECT_EQ(lockdown.registeredWindow(), nullptr);

    // No preferred display: registered, never moved.
    auto plain = windowOnHdmi();
    const QRect plainBefore = plain->frameGeometry();
    positionNewWindow(*plain, lockdown, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(lockdown.registeredWindow(), plain.get());
    EXPECT_EQ(plain->frameGeometry(), plainBefore);
}

}  // namespace
}  // namespace mevo
