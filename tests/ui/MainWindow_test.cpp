/*
 * Checks the main window's title, size, position, content and server menu, then how it closes.
 * Windows made with new are watched through a QPointer, which turns null when the object is
 * destroyed. That shows whether closing deleted the window or the guard kept it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include "ui/MainWindow.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

TEST(MainWindowTest, TitledSizedCentredAndBuiltWithFreshContent) {
    testing::TestApplication app;
    int built = 0;
    const ContentFactory content = [&built] {
        ++built;
        auto label = std::make_unique<QLabel>("content");
        label->setObjectName("content");
        return label;
    };
    QAction stop("Stop Server");
    // On the heap because the window deletes itself when closed; a stack object would be destroyed
    // twice.
    auto* window = new MainWindow(content, {&stop});
    EXPECT_EQ(window->windowTitle(), "Zema Kiosk Mevo");
    EXPECT_EQ(window->objectName(), "MainWindow");
    EXPECT_EQ(window->size(), QSize(1000, 650));
    const QPoint offCentre =
        window->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // Integer halving can put each centre a pixel off, so a small distance is allowed.
    EXPECT_LE(offCentre.manhattanLength(), 2);
    EXPECT_NE(window->findChild<QLabel*>("content"), nullptr);
    auto* serverMenu = window->menuBar()->findChild<QMenu*>("serverMenu");
    ASSERT_NE(serverMenu, nullptr);
    EXPECT_TRUE(serverMenu->actions().contains(&stop));

    QPointer<MainWindow> guard(window);
    window->show();
    window->close();  // deleted once closed
    // No event loop runs here, so the pending deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    MainWindow again(content, {});
    // The factory ran once for each window, so the second did not reuse content deleted with the
    // first.
    EXPECT_EQ(built, 2);
}

TEST(MainWindowTest, ACloseGuardCanKeepTheWindow) {
    testing::TestApplication app;
    int asked = 0;
    auto* window = new MainWindow({}, {}, [&asked](MainWindow&) {
        ++asked;
        return false;
    });
    QPointer<MainWindow> guard(window);
    window->show();
    EXPECT_FALSE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deferred deletions were just flushed, so a window still here was not scheduled for deletion.
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(asked, 1);
    // The refused close left the window alive, so the test frees it.
    delete window;
}

}  // namespace
}  // namespace mevo
