/*
 * Checks that the photo finder can be worked by keyboard, that its tiles describe themselves to
 * screen readers, and that ampersands in data show as typed. Keys go to the real widgets, and the
 * outcome is read back both from the view's state and through Qt's accessibility interface, so the
 * two have to agree. For the ampersands, a code, an address and a kiosk id are put in the index,
 * the database and the app state before the view opens, and the resulting texts are then read the
 * way Qt would display them.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "state/AppSettings.h"
#include "ui/common/AppStateModel.h"
#include "ui/photofinder/CodeSection.h"
#include "ui/photofinder/PhotoFinderFixture.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoTiles.h"

namespace mevo {
namespace photo_finder_keys_test {

using namespace std::chrono_literals;
using testing::processEventsUntil;

class PhotoFinderKeysTest : public testing::PhotoFinderFixture {
protected:
    static QStringList names(PhotoTiles& tiles) {
        QStringList out;
        auto* list = QAccessible::queryAccessibleInterface(&tiles);
        if (!list) return out;
        for (int i = 0; i < list->childCount(); ++i) {
            auto* item = list->child(i);
            // A missing child still takes a place in the list, so positions keep matching tile
            // indexes.
            out << (item ? item->text(QAccessible::Name) : QStringLiteral("(none)"));
        }
        return out;
    }
    static bool focusedItem(PhotoTiles& tiles, int index) {
        auto* list = QAccessible::queryAccessibleInterface(&tiles);
        auto* item = list ? list->child(index) : nullptr;
        return item && item->state().focused;
    }
    static void press(QWidget& widget, Qt::Key key) {
        // Focus is set first because a key click is sent to the widget whether or not it has
        // focus, while the focused state of a tile is checked later.
        widget.setFocus();
        QTest::keyClick(&widget, key);
    }
    // What a button or menu entry shows of its text: "&&" reads "&", a single "&" marks a shortcut.
    static QString displayed(const QString& text) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Skips the marker and keeps what follows: "A&&B" gives "A&B" and "&Send" gives
            // "Send". A lone "&" at the very end has nothing after it and is kept.
            if (text[i] == '&' && i + 1 < text.size()) ++i;
            out += text[i];
        }
        return out;
    }
};

TEST_F(PhotoFinderKeysTest, SelectionAndTheHeroGoByKeysAndEveryTileTellsAScreenReaderItsState) {
    for (int n = 1; n <= 3; ++n) photo("03-05-2026", "AB12_" + std::to_string(n) + ".jpg", at(10, n));
    reindex();
    auto view = open();
    view->activateWindow();
    // Widgets get keyboard focus only in the active window, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(processEventsUntil([&] { return view->isActiveWindow(); }));
    auto* section = view->section("AB12");
    ASSERT_NE(section, nullptr);
    const auto id = [&](int n) { return idOf("AB12", "AB12_" + std::to_string(n) + ".jpg"); };

    press(*view->findChild<QPushButton*>("splitButton"), Qt::Key_Space);
    ASSERT_TRUE(view->selecting());
    auto& strip = *section->strip();
    press(strip, Qt::Key_Right);
    // Tile 0 is current at the start, so one Right reaches index 1, which is AB12_2.
    EXPECT_TRUE(focusedItem(strip, 1));
    QTest::keyClick(&strip, Qt::Key_Space);
    EXPECT_EQ(view->selectedIds(), std::set<std::string>{id(2)});
    EXPECT_EQ(names(strip), (QStringList{"AB12_1.jpg", "AB12_2.jpg, selected", "AB12_3.jpg"}));
    QTest::keyClick(&strip, Qt::Key_Left);
    QTest::keyClick(&strip, Qt::Key_Left);  // stays on the first
    QTest::keyClick(&strip, Qt::Key_Space);
    EXPECT_EQ(view->selectedIds(), (std::set<std::string>{id(1), id(2)}));
    // Space toggles: a second press on the first tile takes id(1) out again and leaves id(2).
    QTest::keyClick(&strip, Qt::Key_Space);
    EXPECT_EQ(view->selectedIds(), std::set<std::string>{id(2)});

    // Expanded by its button from the keyboard, the grid takes the hero key.
    press(*section->findChild<QToolButton*>("expandButton"), Qt::Key_Space);
    // Fetched only now, because the grid does not exist until its group is first expanded.
    auto& grid = *section->grid();
    ASSERT_TRUE(grid.isVisible());
    press(grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Right);  // stays on the last
    // Three Rights from tile 0 go to 1, 2 and 2 again.
    EXPECT_TRUE(focusedItem(grid, 2));
    QTest::keyClick(&grid, Qt::Key_H);
    EXPECT_EQ(view->heroOf("AB12"), id(3));
    // The selection made on the strip shows here too, since both present the same group.
    EXPECT_EQ(names(grid), (QStringList{"AB12_1.jpg", "AB12_2.jpg, selected", "AB12_3.jpg, hero"}));
    QTest::keyClick(&grid, Qt::Key_Left);
    QTest::keyClick(&grid, Qt::Key_H);  // the hero moves
    EXPECT_EQ(view->heroOf("AB12"), id(2));
    EXPECT_EQ(names(grid)[1], "AB12_2.jpg, selected, hero");
    QTest::keyClick(&grid, Qt::Key_H);  // and is cleared
    EXPECT_FALSE(view->heroOf("AB12"));
    // The view's own answer is checked at once, but the image service's overrides are polled until
    // the change arrives there.
    ASSERT_TRUE(processEventsUntil([&] { return images().heroOverrides().empty(); }));

    // A tile's tooltip names the key.
    const QPoint tile = grid.tileRect(0).bottomLeft() + QPoint(4, -4);
    // The point lies four pixels inside the tile's bottom left corner. Sending the event directly
    // avoids waiting for a hover, and with the hero cleared the tip offers to set one.
    QHelpEvent help(QEvent::ToolTip, tile, grid.mapToGlobal(tile));
    QApplication::sendEvent(&grid, &help);
    EXPECT_EQ(QToolTip::text(), "AB12_1.jpg\nH: set as hero photo");
}

TEST_F(PhotoFinderKeysTest, AnAmpersandInACodeAnAddressOrAKioskIdShowsLiterallyAndMakesNoShortcut) {
    photo("03-05-2026", "A&B_1.jpg", at(10, 0));
    reindex();
    sql("INSERT INTO contacts (code, email) VALUES ('A&B', 'a&b@x.y');");
    // The setter's result converts to false on success.
    ASSERT_FALSE(services().settings->setPhotoFinderShowEmail(true));
    auto& model = desktop.model();
    // The time is captured by value, as the posted change may run after this statement; the wait
    // below makes sure it has landed before the view opens.
    model.post([now = desktop.clock().now()](AppState& state) {
        KioskSession session;
        session.kioskId = "K&1";
        session.updatedAt = now;
        state.setKioskSessions({{"K&1", session}});
    });
    ASSERT_TRUE(processEventsUntil([&] { return model.state().kioskSessions.size() == 1; }));
    auto view = open();
    // The address has to be loaded before it can be revealed.
    ASSERT_TRUE(processEventsUntil([&] { return view->codeEmails().count("A&B") > 0; }));
    view->toggleEmailRevealed("A&B");
    auto* section = view->section("A&B");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->findChild<QLabel*>("codeLabel")->text(), "A&B");

    auto* address = section->findChild<QToolButton*>("emailButton");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(displayed(address->text()), "a&b@x.y");
    EXPECT_TRUE(QKeySequence::mnemonic(address->text()).isEmpty());

    for (const char* name : {"sendMenu", "heroMenu"}) {
        const auto items = menuItems(*section->findChild<QMenu*>(name));
        // One kiosk session, so one entry in each menu.
        ASSERT_EQ(items.size(), 1);
        EXPECT_TRUE(displayed(items[0]).endsWith(" K&1")) << items[0].toStdString();
        EXPECT_TRUE(QKeySequence::mnemonic(items[0]).isEmpty()) << items[0].toStdString();
    }
}

}  // namespace photo_finder_keys_test
}  // namespace mevo
