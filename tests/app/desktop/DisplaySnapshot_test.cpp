/*
 * Builds a DisplaySnapshot over an empty provider and compares what it filled in with Qt's own
 * screen list: the same number and order, the same names and sizes, and exactly one main display.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "app/desktop/DisplaySnapshot.h"
#include "state/DisplayProvider.h"

namespace mevo {
namespace {

TEST(DisplaySnapshotTest, ListsTheQtScreensWithOneMain) {
    int argc = 1;
    char name[] = "test_app";
    char* argv[] = {name, nullptr};
    // The application has to exist first, since Qt has no screens to list before it.
    QApplication app(argc, argv);  // offscreen in tests

    const auto provider = std::make_shared<DisplayProvider>();
    // Construction alone must fill the provider; no events are processed before it is read.
    DisplaySnapshot snapshot(provider);
    const auto displays = provider->displays();
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(displays.size(), static_cast<std::size_t>(screens.size()));
    ASSERT_FALSE(displays.empty());
    for (std::size_t i = 0; i < displays.size(); ++i) {
        SCOPED_TRACE(displays[i].name);
        EXPECT_EQ(displays[i].name, screens[static_cast<int>(i)]->name().toStdString());
        EXPECT_EQ(displays[i].width, screens[static_cast<int>(i)]->geometry().width());
        EXPECT_EQ(displays[i].height, screens[static_cast<int>(i)]->geometry().height());
        EXPECT_GT(displays[i].width, 0);
    }
    EXPECT_EQ(std::count_if(displays.begin(), displays.end(), [](const DisplayInfo& d) { return d.isMain; }), 1);
}

}  // namespace
}  // namespace mevo
