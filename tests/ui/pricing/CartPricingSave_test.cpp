/*
 * Checks what saving, and saving with a push, do to the settings and to the kiosks. Pricing typed
 * into the sheets lands in the pane's records, a save writes them as JSON text under three keys,
 * and a push then queues a command for kiosks seen recently. Results arrive through the event
 * loop, so the tests wait with processEventsUntil before they check them. Kiosk sessions are
 * posted to the model too and must have arrived before a push is clicked.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/KioskCommandCenter.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "ui/common/AppStateModel.h"
#include "ui/pricing/AddDiscountSheet.h"
#include "ui/pricing/AddTaxRateSheet.h"
#include "ui/pricing/CartPricingFixture.h"
#include "ui/pricing/PricingSheetSupport.h"

namespace mevo {
namespace cart_pricing_save_test {

using nlohmann::json;
using testing::processEventsUntil;
using testing::pricing_support::button;
using testing::pricing_support::typeInto;

// Inherits the fixture's constructors so that a subclass can start from given settings, as
// CartPricingNumberInFleetTest does.
class CartPricingSaveTest : public testing::CartPricingFixture {
protected:
    using CartPricingFixture::CartPricingFixture;

    // A rate and a discount without its optional fields, entered through their sheets.
    void enterPricing(CartPricingPane& pane) {
        // A failed ASSERT returns from this helper only, not from the calling test, and requires
        // the helper to return void.
        QTest::mouseClick(button(pane, "addTaxRateButton"), Qt::LeftButton);
        auto* rate = shownSheet<AddTaxRateSheet>(pane);
        ASSERT_NE(rate, nullptr);
        typeInto(*rate, "nameField", "State");
        typeInto(*rate, "rateField", "8.25");
        QTest::mouseClick(button(*rate, "acceptButton"), Qt::LeftButton);
        QTest::mouseClick(button(pane, "addDiscountButton"), Qt::LeftButton);
        auto* discount = shownSheet<AddDiscountSheet>(pane);
        ASSERT_NE(discount, nullptr);
        typeInto(*discount, "nameField", "Staff");
        typeInto(*discount, "valueField", "20");
        QTest::mouseClick(button(*discount, "acceptButton"), Qt::LeftButton);
    }
    // Empty when the key has no value, which the tests use to show that a record was never
    // written.
    std::optional<json> stored(const char* key) { return settings().value(key); }
    // A record is kept as JSON text inside a JSON string, so the string is taken out first and
    // then parsed. A missing key or malformed text throws and fails the test.
    static json decoded(const std::optional<json>& text) { return json::parse(text.value().get<std::string>()); }

    // Makes a kiosk look as if it was last seen the given time ago, by the desktop's own clock.
    void placeKiosk(const std::string& id, std::chrono::seconds ago) {
        const auto at = desktop.clock().now() - ago;
        // The closure takes its values by copy because it may run after this method has returned.
        // It changes a copy of the session map and sets the whole map back, so kiosks placed
        // earlier are kept.
        desktop.model().post([id, at](AppState& state) {
            auto sessions = state.kioskSessions();
            sessions[id] = KioskSession{id, std::nullopt, "home", {}, 0, at};
            state.setKioskSessions(std::move(sessions));
        });
    }
};

TEST_F(CartPricingSaveTest, SaveWritesTheThreeRecordsInOneWriteAndShowsSaved) {
    auto pane = openPane();
    enterPricing(*pane);
    // Read after the edits and just before the click, so a rise of exactly one shows that all
    // three records went out in a single write.
    const auto before = settings().revision();
    QTest::mouseClick(button(*pane, "saveButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return savedShows(*pane); }));
    EXPECT_EQ(settings().revision(), before + 1);

    for (const char* key : {"taxConfig", "discountConfig", "bundleConfig"}) {
        ASSERT_TRUE(stored(key) && stored(key)->is_string()) << key;
    }
    EXPECT_EQ(TaxConfig::fromJson(decoded(stored("taxConfig"))), pane->taxConfig());
    // The first rate entered becomes the default without being marked.
    EXPECT_EQ(decoded(stored("taxConfig")).at("defaultTaxRateId"), pane->taxConfig().taxRates.at(0).id);
    const auto discount = decoded(stored("discountConfig")).at("availableDiscounts").at(0);
    // Optional fields without a value are left out of the JSON, not written as null.
    EXPECT_FALSE(discount.contains("promoCode"));
    EXPECT_FALSE(discount.contains("minimumPurchase"));
    EXPECT_EQ(DiscountConfig::fromJson(decoded(stored("discountConfig"))), pane->discountConfig());
    // Nothing was entered for bundles, yet the record is written with two empty lists.
    EXPECT_EQ(decoded(stored("bundleConfig")), json::parse(R"({"bundles":[],"volumeDiscounts":[]})"));
    // The 8.25 typed as a percentage is stored as the fraction 0.0825.
    EXPECT_DOUBLE_EQ(settings().taxConfig().taxRates.at(0).rate, 0.0825);

    // The indicator goes by itself.
    EXPECT_TRUE(processEventsUntil([&] { return !savedShows(*pane); }, 10000));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(CartPricingSaveTest, AFailedWriteKeepsAllThreeAndTheEditsAndSaysSoWithoutPushing) {
    // The stored record has an override and no rates, so it differs from the edits and an
    // accidental write would show up in the comparison below.
    TaxConfig storedTax;
    storedTax.productOverrides = {{"O1", "P-4x6", TaxBehavior::taxExempt, std::nullopt}};
    ASSERT_FALSE(settings().setTaxConfig(storedTax));
    const auto taxBefore = stored("taxConfig");
    placeKiosk("K1", std::chrono::seconds(10));
    auto pane = openPane();
    ASSERT_TRUE(processEventsUntil([&] { return desktop.model().state().kioskSessions.contains("K1"); }));
    enterPricing(*pane);

    // Switched on only now, because the tax record above had to be stored first.
    desktop.settingsFile().setFailing(true);
    // The answer is scripted before the click so that it is ready when the alert appears.
    dialogs.answerButton("OK");
    QTest::mouseClick(button(*pane, "savePushButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.messages().size() == 1; }));
    const auto alert = dialogs.messages().at(0);
    EXPECT_EQ(alert.title, "Pricing not saved");
    EXPECT_TRUE(alert.text.contains(QString::fromStdString(desktop.settingsFile().error()))) << alert.text.toStdString();
    EXPECT_FALSE(savedShows(*pane));
    EXPECT_EQ(stored("taxConfig"), taxBefore);
    // Neither key had a value before, so a partial write of the three records would be visible
    // here.
    EXPECT_FALSE(stored("discountConfig"));
    EXPECT_FALSE(stored("bundleConfig"));
    EXPECT_EQ(pane->taxConfig().taxRates.size(), 1u);  // the edits stay for another try
    EXPECT_EQ(pane->discountConfig().availableDiscounts.size(), 1u);
    // K1 was seen 10 seconds ago and would receive a push, so the missing command is due to the
    // failed write.
    EXPECT_FALSE(desktop.context().services->commandCenter->takePending("K1"));

    desktop.settingsFile().setFailing(false);
    QTest::keyClick(pane.get(), Qt::Key_Return);  // Save
    ASSERT_TRUE(processEventsUntil([&] { return savedShows(*pane); }));
    // The same edits are saved without being typed again.
    EXPECT_EQ(settings().taxConfig(), pane->taxConfig());
}

TEST_F(CartPricingSaveTest, ReopeningTheSectionShowsTheStoredRecordsNotUnsavedEdits) {
    auto pane = openPane();
    enterPricing(*pane);
    QTest::mouseClick(button(*pane, "saveButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return savedShows(*pane); }));
    const auto saved = pane->taxConfig();
    // Leaves two kinds of unfinished work behind: an override added but not saved, and a discount
    // sheet still open when the pane is destroyed.
    QTest::mouseClick(button(*pane, "addOverrideButton"), Qt::LeftButton);
    QTest::mouseClick(button(*pane, "addDiscountButton"), Qt::LeftButton);
    pane.reset();

    auto reopened = openPane();
    EXPECT_EQ(reopened->taxConfig(), saved);
    EXPECT_TRUE(reopened->taxConfig().productOverrides.empty());
    EXPECT_EQ(rows(*reopened, "taxRateRows", "taxRateRow").size(), 1);
    EXPECT_EQ(rows(*reopened, "discountRows", "discountRow").size(), 1);
}

TEST_F(CartPricingSaveTest, SaveAndPushSendsTheStoredFleetAndThePricingToOnlineKiosksOnly) {
    ASSERT_FALSE(settings().updateFleetSettings([](KioskSettings& fleet) { fleet["kioskMode"] = "themed"; }));
    // Kept for comparison, because the push combines fleet and pricing values in the command but
    // must not write that mix back to the fleet settings.
    const auto fleetBefore = stored("fleetSettings");
    // The two ages lie on either side of the limit for being online: 30 seconds counts, 120 does
    // not.
    placeKiosk("K1", std::chrono::seconds(30));
    placeKiosk("K2", std::chrono::seconds(120));
    ASSERT_TRUE(processEventsUntil([&] { return desktop.model().state().kioskSessions.size() == 2; }));
    // Started before the click so that the queueing line cannot be missed.
    testing::LogCapture log;
    auto pane = openPane();
    enterPricing(*pane);

    QTest::mouseClick(button(*pane, "savePushButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return savedShows(*pane); }));
    // Once this line is logged the command is waiting, so the request below can fetch it without a
    // delay.
    ASSERT_TRUE(log.waitFor("COMMAND queued for K1: applySettings"));

    const auto reply = testing::exchange(desktop.port(), "GET /kioskcommands?kioskId=K1&wait=0 HTTP/1.1\r\n"
                                                         "Host: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200) << reply->body;
    const auto command = json::parse(reply->body).at("command");
    EXPECT_EQ(command.at("type"), "applySettings");
    EXPECT_FALSE(command.contains("code"));
    const auto sent = command.at("settings");
    // One fleet key plus the three pricing keys.
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent.at("kioskMode"), "themed");
    // The pricing values travel as the same JSON text that is stored, not as nested objects.
    EXPECT_EQ(sent.at("taxConfig"), stored("taxConfig").value());
    EXPECT_EQ(sent.at("discountConfig"), stored("discountConfig").value());
    EXPECT_EQ(sent.at("bundleConfig"), stored("bundleConfig").value());

    EXPECT_FALSE(desktop.context().services->commandCenter->takePending("K2"));
    EXPECT_EQ(log.count("COMMAND queued for K2"), 0);
    EXPECT_EQ(stored("fleetSettings"), fleetBefore);
    EXPECT_EQ(log.count("PRICING"), 0);
}

// A fleet value that is not text makes the stored fleet read as empty.
class CartPricingNumberInFleetTest : public CartPricingSaveTest {
protected:
    // The number 30 next to a text value is what makes the whole fleet unreadable, so even the
    // valid kioskMode is not pushed.
    CartPricingNumberInFleetTest()
        : CartPricingSaveTest(json{{"fleetSettings", {{"kioskMode", "themed"}, {"idleTimeoutSeconds", 30}}}}) {}
};

TEST_F(CartPricingNumberInFleetTest, OnlyThePricingKeysArePushed) {
    placeKiosk("K1", std::chrono::seconds(5));
    ASSERT_TRUE(processEventsUntil([&] { return desktop.model().state().kioskSessions.contains("K1"); }));
    auto pane = openPane();
    QTest::mouseClick(button(*pane, "savePushButton"), Qt::LeftButton);
    std::optional<KioskCommand> command;
    // Each poll overwrites command and the wait stops at the first one found, so the checks below
    // look at that very result.
    ASSERT_TRUE(processEventsUntil([&] {
        command = desktop.context().services->commandCenter->takePending("K1");
        return command.has_value();
    }));
    ASSERT_TRUE(command->settings);
    // Exactly the three pricing keys. An unreadable fleet does not stop the push; it only adds
    // nothing to it.
    EXPECT_EQ(command->settings->size(), 3u);
    EXPECT_TRUE(command->settings->contains("taxConfig"));
    EXPECT_FALSE(command->code);
}

}  // namespace cart_pricing_save_test
}  // namespace mevo
