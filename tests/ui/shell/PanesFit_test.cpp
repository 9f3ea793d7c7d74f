#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QSlider>

#include "models/SidebarSection.h"
#include "ui/common/AppStateModel.h"
#include "ui/PaneFactories.h"
#include "ui/shell/MainView.h"
#include "ui/support/DesktopFixture.h"

namespace mevo {
namespace panes_fit_test {

using testing::processEventsUntil;

// Every section's pane at the size the window opens at and at its minimum: what it shows
// must be reachable without scrolling sideways.
class PanesFitTest : public ::testing::Test {
protected:
    PanesFitTest()
        : desktop({{"remotePrintEnabled", true}, {"featurePayments", true}, {"paymentsSimulated", true}}) {}

    void SetUp() override {
        // A few kiosks with carts, as a day at the venue has them.
        for (const char* id : {"Kiosk-1", "Kiosk-2", "Kiosk-3"}) ASSERT_TRUE(desktop.reportKioskSession(id, std::chrono::seconds(5)));
        const auto now = desktop.clock().now();
        desktop.model().post([now](AppState& state) {
            auto sessions = state.kioskSessions();
            sessions["Kiosk-1"].code = "AB12";
            sessions["Kiosk-1"].screen = "checkout";
            sessions["Kiosk-1"].items = {{"Print 4x6", 2, 4.5}, {"Digital download", 1, 12}};
            sessions["Kiosk-1"].total = 21;
            state.setKioskSessions(std::move(sessions));
            LastCart cart;
            cart.kioskId = "Kiosk-1";
            cart.code = "AB12";
            cart.items = {{"Print 4x6", 2, 4.5}, {"Digital download", 1, 12}};
            cart.total = 21;
            cart.capturedAt = now;
            state.setLastCart(cart);
        });
        ASSERT_TRUE(processEventsUntil([&] { return desktop.model().state().lastCart.has_value(); }));
    }

    // What lies past the right or left edge of the part of the window it is shown in: a
    // horizontal scroll bar showing, or a control not wholly inside every widget around it
    // up to the window (scrolled viewports among them).
    static QStringList outside(QWidget& window, QWidget& pane) {
        QStringList found;
        auto areas = pane.findChildren<QAbstractScrollArea*>();
        if (auto* self = qobject_cast<QAbstractScrollArea*>(&pane)) areas << self;
        for (auto* area : areas) {
            if (area->isVisible() && area->horizontalScrollBar()->isVisible())
                found << "horizontal scroll bar in " + describe(*area);
        }
        QList<QWidget*> controls;
        for (auto* widget : pane.findChildren<QWidget*>()) {
            const bool interactive = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                                     qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                                     qobject_cast<QSlider*>(widget);
            if (interactive && widget->isVisible()) controls << widget;
        }
        // Every parent clips its children: a control past any of them is cut off.
        for (auto* control : controls) {
            for (QWidget* clip = control->parentWidget(); clip; clip = clip->parentWidget()) {
                const QRect inClip(control->mapTo(clip, QPoint(0, 0)), control->size());
                // One pixel of slack: frames and rounding put edges on the boundary.
                if (inClip.left() < -1 || inClip.right() > clip->width()) {
                    found << describe(*control) + " outside " + describe(*clip);
                    break;
                }
                if (clip == &window) break;
            }
        }
        return found;
    }
    static QString describe(const QWidget& widget) {
        QString name = widget.objectName();
        if (name.isEmpty()) name = widget.accessibleName();
        if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && name.isEmpty()) name = button->text();
        return QString::fromLatin1(widget.metaObject()->className()) + "(" + name + ")";
    }

    testing::DesktopFixture desktop;
};

TEST_F(PanesFitTest, EveryPaneShowsItsControlsWithoutScrollingSidewaysAtTheOpeningAndTheSmallestSize) {
    QMainWindow window;
    auto* view = new MainView(desktop.context(), &paneFactory);
    window.setCentralWidget(view);
    window.show();
    for (const QSize size : {QSize(1000, 650), QSize(800, 500)}) {
        window.resize(size);
        for (const auto section : SidebarSection::allCases()) {
            view->select(section);
            QWidget* pane = view->pane();
            ASSERT_NE(pane, nullptr) << section.rawValue();
            const QString raw = QString::fromLatin1(section.rawValue().data(), static_cast<int>(section.rawValue().size()));
            // Laid out once the posted layouts ran: the pane then fits its host's width.
            EXPECT_TRUE(processEventsUntil([&] { return view->pane() == pane && pane->isVisible() && outside(window, *pane).isEmpty(); }, 5000))
                << raw.toStdString() << " at " << size.width() << "x" << size.height() << ": "
                << outside(window, *pane).join("; ").toStdString();
        }
    }
}

}  // namespace panes_fit_test
}  // namespace mevo
