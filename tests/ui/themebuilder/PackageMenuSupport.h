#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStringList>
#include <QToolButton>

namespace mevo::testing {

// The texts of a menu button's items, in order.
inline QStringList menuItems(QToolButton* button) {
    QStringList out;
    for (auto* action : button->menu()->actions()) out << action->text();
    return out;
}

// Triggers the item titled `text`, as a pick from the menu would.
inline void pickMenu(QToolButton* button, const QString& text) {
    for (auto* action : button->menu()->actions()) {
        if (action->text() == text) {
            action->trigger();
            QCoreApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
}

}  // namespace mevo::testing
