/*
 * Gives the main content a chosen source of local network status and checks when the warning
 * shows. Each test keeps turning the event loop until the widget reflects the source's answer.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "ui/MainContent.h"
#include "ui/health/HealthTestSupport.h"
#include "ui/health/LocalNetworkWarning.h"

namespace mevo {
namespace local_network_warning_test {

using Status = local_network::Status;

class LocalNetworkWarningTest : public ::testing::Test {
protected:
    // The source may capture a test's locals by reference, so those have to be declared before the
    // returned content and so outlive it.
    std::unique_ptr<QWidget> contentWith(local_network::StatusSource source) {
        auto content = makeMainContent(desktop.context(), {std::make_shared<testing::CountingSound>(), std::move(source)});
        content->resize(1000, 650);
        content->show();
        return content;
    }
    testing::DesktopFixture desktop;
};

TEST_F(LocalNetworkWarningTest, TheRealStatusNeverWarns) {
    std::atomic<int> asked = 0;
    auto content = contentWith([&asked] {
        ++asked;
        return local_network::status();
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return asked > 0; }));
    // The count only proves that the source was called. Ten more rounds of events give its answer
    // time to reach the widget before the test checks that nothing appeared.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(content->findChild<LocalNetworkWarning*>("LocalNetworkWarning")->isHidden());
    EXPECT_FALSE(content->findChild<QWidget*>("localNetworkSlot")->isVisible());
}

TEST_F(LocalNetworkWarningTest, DeniedShowsTheWarningWithinOneCheckAndGrantedOrUndeterminedHidesIt) {
    std::atomic<Status> answer = Status::denied;
    auto content = contentWith([&answer] { return answer.load(); });
    auto* warning = content->findChild<LocalNetworkWarning*>("LocalNetworkWarning");
    ASSERT_TRUE(testing::processEventsUntil([&] { return warning->isVisible(); }));
    EXPECT_TRUE(testing::labelText(*warning, "warningMessage").startsWith("macOS is blocking Kiosk Mevo's local network access"));
    // Denied stands between the other two, so granted and undetermined each have a visible warning
    // to hide.
    for (const auto next : {Status::granted, Status::denied, Status::undetermined}) {
        answer = next;
        warning->check();
        EXPECT_TRUE(testing::processEventsUntil([&] { return warning->isVisible() == (next == Status::denied); }))
            << static_cast<int>(next);
    }
}

}  // namespace local_network_warning_test
}  // namespace mevo
