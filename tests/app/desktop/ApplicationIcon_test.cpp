#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "ui/AppIcon.h"
#include "ui/MainWindow.h"

namespace mevo {
namespace {

using testing::ScopedEnvironment;

// A desktop with no icon theme at all: the window and the application still show the
// program's own icon, pixel for pixel the one built in.
TEST(ApplicationIconTest, WindowAndApplicationShowTheBuiltInIconWithoutAnyIconTheme) {
    testing::TempHome empty;
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", empty.path().string());
    ScopedEnvironment dataHome("XDG_DATA_HOME", empty.path().string());
    int argc = 1;
    char name[] = "test_app";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    useApplicationIdentity();
    MainWindow window({}, {});

    const QImage builtIn(":/mevo/icons/32.png");
    ASSERT_FALSE(builtIn.isNull());
    ASSERT_EQ(builtIn.size(), QSize(32, 32));
    // Not an empty picture: the corners are clear, the middle is drawn.
    EXPECT_EQ(qAlpha(builtIn.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(builtIn.pixel(16, 14)), 255);

    // As a pixmap holds it: premultiplied alpha.
    const auto convert = [](const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    EXPECT_EQ(convert(QApplication::windowIcon().pixmap(32, 32).toImage()), convert(builtIn));
    EXPECT_EQ(convert(window.windowIcon().pixmap(32, 32).toImage()), convert(builtIn));
    EXPECT_EQ(QGuiApplication::desktopFileName(), "com.corvanta.zema-kiosk-mevo");
}

}  // namespace
}  // namespace mevo
