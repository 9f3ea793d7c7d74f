#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "ui/common/AppStateModel.h"
#include "ui/photofinder/CodeSection.h"
#include "ui/photofinder/PhotoFinderFixture.h"
#include "ui/photofinder/PhotoFinderView.h"

namespace mevo {
namespace kiosk_menu_keys_test {

using testing::processEventsUntil;

class KioskMenuKeysTest : public testing::PhotoFinderFixture {};

// A code's "Send to kiosk" and "Choose hero" menus open from the keyboard: Tab reaches each
// button, named for its code, and Space, Return or Enter opens its menu of online kiosks.
TEST_F(KioskMenuKeysTest, SpaceReturnAndEnterOpenAKiosksMenu) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    auto& model = desktop.model();
    model.post([now = desktop.clock().now()](AppState& state) {
        KioskSession session;
        session.kioskId = "K1";
        session.updatedAt = now;
        state.setKioskSessions({{"K1", session}});
    });
    ASSERT_TRUE(processEventsUntil([&] { return model.state().kioskSessions.size() == 1; }));
    auto view = open();
    auto* section = view->section("AB12");
    ASSERT_NE(section, nullptr);

    struct Case {
        const char* button;
        const char* menu;
        QString name;
        QString item;
    };
    const std::vector<Case> cases{
        {"sendMenuButton", "sendMenu", "Send to kiosk for AB12", "Send to K1"},
        {"heroMenuButton", "heroMenu", "Choose hero for AB12", "Choose hero on K1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.button);
        auto* button = section->findChild<QToolButton*>(test.button);
        auto* menu = section->findChild<QMenu*>(test.menu);
        ASSERT_TRUE(button && menu);
        EXPECT_EQ(button->accessibleName(), test.name);
        // Offscreen, a closed menu hands activation back to no window: a desktop would.
        view->activateWindow();
        ASSERT_TRUE(processEventsUntil([&] { return view->isActiveWindow(); }));
        for (int press = 0; press < 200 && QApplication::focusWidget() != button; ++press) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), button);

        for (const auto& [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
                 {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            // The menu runs its own loop: what it shows is read once it is up, then it closes.
            QStringList shown;
            const auto opened = QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
                QMetaObject::invokeMethod(
                    menu,
                    [&] {
                        for (const auto* item : menu->actions()) shown << item->text();
                        menu->close();
                    },
                    Qt::QueuedConnection);
            });
            QTest::keyClick(button, key, modifiers);
            QObject::disconnect(opened);
            EXPECT_EQ(shown, QStringList{test.item});
            EXPECT_FALSE(menu->isVisible());
        }
    }
}

}  // namespace kiosk_menu_keys_test
}  // namespace mevo
