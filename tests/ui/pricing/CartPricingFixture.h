#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/pricing/CartPricingPane.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"

namespace mevo::testing {

// A cart and pricing pane over a real core (temp home, real settings file, real server and
// command centre), its alerts answered by a script.
class CartPricingFixture : public ::testing::Test {
protected:
    explicit CartPricingFixture(nlohmann::json storedSettings = nlohmann::json::object())
        : desktop(std::move(storedSettings)) {}

    DesktopFixture desktop;
    ScriptedDialogPresenter dialogs;

    AppSettings& settings() { return *desktop.context().services->settings; }

    // As the main window builds it when the section is shown.
    std::unique_ptr<CartPricingPane> openPane() {
        auto context = PaneContext::from(desktop.context());
        context.dialogs = &dialogs;
        auto pane = std::make_unique<CartPricingPane>(context);
        pane->resize(800, 600);
        pane->show();
        return pane;
    }

    // The sheet of that kind the pane shows now.
    template <typename Sheet>
    static Sheet* shownSheet(QWidget& pane) {
        for (auto* sheet : pane.findChildren<Sheet*>()) {
            if (sheet->isVisible()) return sheet;
        }
        return nullptr;
    }

    // The rows a list shows now.
    static QList<QWidget*> rows(QWidget& pane, const char* holder, const char* row) {
        auto* rows = pane.findChild<QWidget*>(holder);
        return rows ? rows->findChildren<QWidget*>(row) : QList<QWidget*>{};
    }
    static QString text(QWidget& row, const char* label) {
        auto* found = row.findChild<QLabel*>(label);
        return found ? found->text() : QString();
    }

    static bool savedShows(QWidget& pane) {
        auto* saved = pane.findChild<QWidget*>("SavedLabel");
        return saved && saved->isVisible();
    }
};

}  // namespace mevo::testing
