/*
 * Drives the kiosk-down banner inside the full main content. Sessions are posted to the running
 * server, the desktop's clock is moved by hand and evaluate() is called directly, so no test waits
 * out a real silence. The outcome is read from the message label, the slot around the banner, the
 * counted sounds and the log. A report has to come before the clock moves, because silence is
 * counted from the clock's time at that report.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "support/LogCapture.h"
#include "ui/MainContent.h"
#include "ui/health/HealthTestSupport.h"
#include "ui/health/KioskDownBanner.h"
#include "ui/support/RecordingAnnouncer.h"

namespace mevo {
namespace kiosk_down_banner_test {

using std::chrono::hours;
using std::chrono::seconds;

class KioskDownBannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        content = makeMainContent(desktop.context(), {sound, [] { return local_network::Status::granted; }});
        content->resize(1000, 650);
        content->show();
        banner = content->findChild<KioskDownBanner*>("KioskDownBanner");
        // A fatal failure in SetUp keeps the test body from running, so no test dereferences a
        // null banner.
        ASSERT_TRUE(banner);
        // reportSession posts to the server's port at once and accepts nothing but a 200, so the
        // server has to be up first.
        ASSERT_TRUE(testing::serverRunning(desktop));
    }
    // A failed assertion leaves only this helper and the test body runs on; the id in the message
    // tells which report it was.
    void report(const std::string& id) { ASSERT_TRUE(testing::reportSession(desktop, id)) << id; }
    // Moves the clock on and runs the 5-second evaluation.
    void after(std::chrono::seconds wait) {
        desktop.clock().advance(wait);
        banner->evaluate();
    }
    QString message() const { return testing::labelText(*banner, "warningMessage"); }
    bool slotShown() const { return content->findChild<QWidget*>("kioskDownSlot")->isVisible(); }

    testing::LogCapture log;
    testing::DesktopFixture desktop;
    std::shared_ptr<testing::CountingSound> sound = std::make_shared<testing::CountingSound>();
    // Declared after desktop, so it is destroyed first, while the context it was built from still
    // exists.
    std::unique_ptr<QWidget> content;
    KioskDownBanner* banner = nullptr;
};

TEST_F(KioskDownBannerTest, AKioskSilentMoreThanNinetySecondsIsListedAndAlertsOnce) {
    report("K1");
    // The limit is exclusive: 90 seconds of silence lists nothing, the 91st second does.
    after(seconds(90));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(slotShown());
    after(seconds(1));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(slotShown());
    EXPECT_EQ(message(), "Kiosk \"K1\" stopped responding");
    after(seconds(5));
    EXPECT_EQ(sound->plays, 1);
    EXPECT_TRUE(log.waitFor("ERROR KIOSK DOWN: K1"));
    EXPECT_EQ(log.count("KIOSK DOWN"), 1);
    // After twelve more hours without a report the banner hides by itself, and that makes no
    // sound.
    after(hours(12));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(sound->plays, 1);
}

TEST_F(KioskDownBannerTest, KiosksGoingQuietTogetherAlertOnceAndAReturningOneLeavesSilently) {
    report("K2");
    report("K1");
    report("K3");
    desktop.clock().advance(seconds(60));
    report("K3");
    // At 91 s K1 and K2 have been silent for 91 s but K3 for only 31 s. K2 reported before K1, yet
    // the message lists them sorted.
    after(seconds(31));
    EXPECT_EQ(message(), "2 kiosks stopped responding: K1, K2");
    EXPECT_EQ(sound->plays, 1);
    EXPECT_TRUE(log.waitFor("ERROR KIOSK DOWN: K1, K2"));

    // K3 has now been silent for 91 s too. The message names all three, while the log line names
    // just the newcomer.
    after(seconds(60));
    EXPECT_EQ(message(), "3 kiosks stopped responding: K1, K2, K3");
    EXPECT_EQ(sound->plays, 2);
    EXPECT_TRUE(log.waitFor("ERROR KIOSK DOWN: K3"));

    report("K2");  // the new report alone redraws the banner
    EXPECT_EQ(message(), "2 kiosks stopped responding: K1, K3");
    EXPECT_EQ(sound->plays, 2);
    EXPECT_EQ(log.count("KIOSK DOWN"), 2);
}

// A live banner: each new message is announced once; the 5 s evaluation repeating it says
// nothing.
TEST_F(KioskDownBannerTest, EachNewMessageIsAnnouncedOnce) {
    const auto events = std::make_shared<testing::RecordingAnnouncer>();
    banner->setAnnouncer(events);
    report("K1");
    report("K2");
    desktop.clock().advance(seconds(60));
    report("K2");
    // K1 is silent for 91 s here and K2 for 31 s; 65 s later K2 has reached 96 s and the message
    // changes.
    after(seconds(31));
    EXPECT_EQ(events->saidBy(*banner), QStringList{"Kiosk \"K1\" stopped responding"});
    after(seconds(5));
    EXPECT_EQ(events->saidBy(*banner).size(), 1);
    after(seconds(60));
    EXPECT_EQ(events->saidBy(*banner),
              (QStringList{"Kiosk \"K1\" stopped responding", "2 kiosks stopped responding: K1, K2"}));
}

TEST_F(KioskDownBannerTest, DismissHidesAndMutesUntilTheKioskReportsAgain) {
    report("K1");
    report("K2");
    after(seconds(91));
    ASSERT_EQ(sound->plays, 1);
    QTest::mouseClick(banner->findChild<QPushButton*>("dismissKioskDown"), Qt::LeftButton);
    EXPECT_FALSE(banner->isVisible());
    after(seconds(600));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(sound->plays, 1);

    // K1 reports while nothing else is listed, then goes quiet: listed and heard again.
    report("K1");
    // K2 has been silent for 782 s by now and stays muted, so only K1 is listed.
    after(seconds(91));
    EXPECT_EQ(message(), "Kiosk \"K1\" stopped responding");
    EXPECT_EQ(sound->plays, 2);
}

TEST_F(KioskDownBannerTest, AKioskThatCameBackUnseenAlertsWhenItGoesQuietAgain) {
    report("K1");
    after(seconds(91));
    report("K1");  // back while nothing else is listed
    EXPECT_FALSE(banner->isVisible());
    after(seconds(91));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(sound->plays, 2);
    EXPECT_TRUE(log.waitFor("ERROR KIOSK DOWN: K1", 2));
}

TEST_F(KioskDownBannerTest, AnIdIsShownAsPlainTextAndLoggedOnOneLine) {
    // The id carries markup and a line break: the label keeps both as they are, the log writes the
    // break as a backslash and an n.
    const std::string id = "<b>K\nX";
    report(id);
    after(seconds(91));
    const auto* label = banner->findChild<QLabel*>("warningMessage");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QString::fromStdString("Kiosk \"" + id + "\" stopped responding"));
    EXPECT_TRUE(log.waitFor("ERROR KIOSK DOWN: <b>K\\nX"));
    EXPECT_EQ(log.count("KIOSK DOWN"), 1);
}

}  // namespace kiosk_down_banner_test
}  // namespace mevo
