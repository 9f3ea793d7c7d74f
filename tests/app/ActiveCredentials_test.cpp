#include <gtest/gtest.h>

#include <future>

#include <nlohmann/json.hpp>

#include "platform/BackgroundExecutor.h"
#include "services/credentials/CredentialManager.h"
#include "services/credentials/CredentialSet.h"
#include "state/AppSettings.h"
#include "state/SettingsCatalogue.h"
#include "support/LogCapture.h"
#include "support/RunningController.h"

namespace mevo {
namespace {

CredentialSet venueSet(const std::string& account) {
    CredentialSet set;
    set.name = "Venue";
    set.rk7Account = account;
    set.rk7Location = "LOC-0042";
    return set;
}

// Waits until every task handed to the shared background executor so far has run.
void drainBackground(testing::RunningController& running) {
    auto done = std::make_shared<std::promise<void>>();
    auto ran = done->get_future();
    running.onLoop([&](AppController& controller) { controller.services().background->post("marker", [done] { done->set_value(); }); });
    ASSERT_EQ(ran.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

// The minute loop applies the active set; a minute that changes nothing writes nothing and
// says nothing, where it once rewrote the settings file and logged a line every minute.
TEST(ActiveCredentials, OnlyAChangedSetIsWrittenAndLogged) {
    testing::LogCapture log;
    testing::RunningController running(
        nlohmann::json{{settings_catalogue::credentialSets.key, nlohmann::json::array({toJson(venueSet("acct1"))}).dump()}});
    const std::string applied = "CREDENTIALS \u2192 account: photographer=";
    ASSERT_TRUE(log.waitFor(applied + "acct1, locationId=LOC-0042, event=LOC-0042"));
    ASSERT_TRUE(log.waitFor("THEMES "));  // the launch's own writes are done
    drainBackground(running);
    const auto settings = running.onLoop([](AppController& controller) { return controller.services().settings; });
    const auto before = settings->store().revision();

    for (int minute = 0; minute < 10; ++minute) {
        running.onLoop([](AppController& controller) { controller.applyActiveCredentials(); });
    }
    drainBackground(running);
    EXPECT_EQ(settings->store().revision(), before);
    EXPECT_EQ(log.count(applied), 1);

    running.onLoop([](AppController& controller) {
        controller.services().credentials->saveSet(venueSet("acct2"));
        controller.applyActiveCredentials();
    });
    ASSERT_TRUE(log.waitFor(applied + "acct2"));
    drainBackground(running);
    EXPECT_EQ(log.count(applied), 2);
    EXPECT_EQ(settings->photographer(), "acct2");
}

}  // namespace
}  // namespace mevo
