#include <gtest/gtest.h>

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLabel>
#include <memory>
#include <optional>
#include <string>

#include "support/PrivateBus.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "ui/MainContent.h"
#include "ui/health/HealthTestSupport.h"
#include "ui/health/KioskDownBanner.h"
#include "ui/pane/PaneContext.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/support/AccessibleAlerts.h"
#include "ui/support/XvfbDisplay.h"

namespace mevo {
namespace live_announcements_test {

using std::chrono::seconds;

const QString kLauncherName = QStringLiteral("org.a11y.Bus");

// Stands in for the desktop's accessibility bus launcher on the private session bus: it
// hands out that same bus as the accessibility bus, which is all Qt's bridge asks before it
// turns accessibility on. It only reads its address, so whichever thread D-Bus answers on may
// run it.
class FakeBusLauncher final : public QDBusVirtualObject {
public:
    explicit FakeBusLauncher(QString address) : address_(std::move(address)) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != kLauncherName || message.member() != QLatin1String("GetAddress")) return false;
        return connection.send(message.createReply(address_));
    }

private:
    const QString address_;
};

// The private session bus for the whole suite: Qt keeps the first session bus a process
// opens, so a bus of each test's own would leave every test after the first on a dead one.
struct SessionBus {
    testing::TempHome home;
    testing::PrivateBus bus{home.path(), testing::PrivateBus::Kind::session};
    std::string failure = bus.start();
};

// The program on an X server with Qt's screen-reader bridge switched on, as on a desktop
// where a screen reader runs: an update handler then receives what the views announce.
class LiveAnnouncementsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session = std::make_unique<SessionBus>(); }
    static void TearDownTestSuite() { session.reset(); }

    void SetUp() override {
        ASSERT_TRUE(display.running()) << display.failure();
        ASSERT_TRUE(session->failure.empty()) << session->failure;
        testing::DesktopFixtureOptions options;
        options.screens = testing::TestApplication::Screens::x11;
        desktop.emplace(nlohmann::json::object(), options);
        launcherBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(session->bus.address()), QStringLiteral("fakeBusLauncher")));
        ASSERT_TRUE(launcherBus->isConnected()) << launcherBus->lastError().message().toStdString();
        ASSERT_TRUE(launcherBus->registerVirtualObject(QStringLiteral("/org/a11y/bus"), &launcher));
        ASSERT_TRUE(launcherBus->registerService(kLauncherName));
        const auto sessionBus = QDBusConnection::sessionBus();
        if (!sessionBus.isConnected() || !sessionBus.interface()->isServiceRegistered(kLauncherName)) {
            GTEST_SKIP() << "this process's session bus is not the test's own; run the suite on its own";
        }
        ASSERT_TRUE(testing::processEventsUntil([] { return QAccessible::isActive(); }));
    }
    void TearDown() override {
        if (launcherBus) {
            launcherBus->unregisterService(kLauncherName);
            launcherBus->unregisterObject(QStringLiteral("/org/a11y/bus"));
            launcherBus.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fakeBusLauncher"));
        }
    }

    static inline std::unique_ptr<SessionBus> session;
    testing::XvfbDisplay display;
    // Qt's bridge takes the launcher's word that a screen reader is on only with this set.
    testing::ScopedEnvironment alwaysOn{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"};
    FakeBusLauncher launcher{QString::fromStdString(session->bus.address())};
    std::optional<testing::DesktopFixture> desktop;
    std::unique_ptr<QDBusConnection> launcherBus;
};

TEST_F(LiveAnnouncementsTest, ThePhotoFinderStatusLineIsSpoken) {
    PhotoFinderView view(PaneContext::from(desktop->context()));
    view.show();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !view.isScanning(); }));
    auto* line = view.findChild<QLabel*>("statusText");
    ASSERT_NE(line, nullptr);

    testing::AccessibleAlerts alerts;
    view.setStatusMessage("Sent AB12 to K1");
    view.setStatusMessage("Sent AB12 to K2");
    EXPECT_EQ(alerts.saidBy(*line), (QStringList{"Sent AB12 to K1", "Sent AB12 to K2"}));
}

TEST_F(LiveAnnouncementsTest, TheKioskDownBannerIsSpoken) {
    auto sound = std::make_shared<testing::CountingSound>();
    auto content = makeMainContent(desktop->context(), {sound, [] { return local_network::Status::granted; }});
    content->resize(1000, 650);
    content->show();
    auto* banner = content->findChild<KioskDownBanner*>("KioskDownBanner");
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(testing::serverRunning(*desktop));
    ASSERT_TRUE(testing::reportSession(*desktop, "K1"));

    testing::AccessibleAlerts alerts;
    desktop->clock().advance(seconds(91));
    banner->evaluate();
    EXPECT_EQ(alerts.saidBy(*banner), QStringList{"Kiosk \"K1\" stopped responding"});
}

}  // namespace live_announcements_test
}  // namespace mevo
