/*
 * Runs single jobs and whole orders through the theme stages and checks both results of a call:
 * the decision it returns and the changes it makes to the request in place. The rules come from
 * the active theme, which each test publishes as JSON, and from the themed mode setting. Where a
 * stage decides against entitlements, the log line that gives the reason is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/intake/ThemeStage.h"
#include "services/themes/ThemeTestSupport.h"
#include "state/AppSettings.h"
#include "state/SettingsCatalogue.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

// The active theme's rules as the job and order stages apply them; the themes are published
// as a kiosk would send them.
class ThemeStageTest : public ::testing::Test, protected testing::ThemeStoreFixture {
protected:
    // The settings open in the temp home of the theme store fixture, a base class and so already
    // built. The services share the same store and settings as the test, so later changes to
    // either are seen by the stages.
    ThemeStageTest() : settings(AppSettings::open(home.paths(), clock)) {
        services = {store, settings, nullptr};
    }

    // The extra text is spliced in behind members the theme text already has, which is why callers
    // start it with a comma.
    void activate(const std::string& extra) {
        store->publishFromKiosk("Venue", std::nullopt, testing::kioskThemeText(extra), true);
    }

    // The template "sent.xml" is in none of the themes, so finding it after a stage shows that the
    // template was left alone.
    static JobRequest job(const std::string& packageId, const std::string& code = "ABC123") {
        JobRequest request;
        request.code = code;
        request.packageId = packageId;
        request.templatePath = "sent.xml";
        return request;
    }

    static OrderItem item(const std::string& packageId, std::optional<bool> logo = std::nullopt) {
        OrderItem line;
        line.packageId = packageId;
        line.imageId = "img";
        line.templatePath = "sent.xml";
        line.logoEnabled = logo;
        return line;
    }

    std::shared_ptr<AppSettings> settings;
    ThemeStageServices services;
};

// One request passes through all the calls in turn. Each obstacle gives a count of 0 and a log
// line of its own, and the last check shows that none of the calls changed the request, not even
// the one that granted 2.
TEST_F(ThemeStageTest, WithoutAUsableThemeJobsPrintAsSent) {
    testing::LogCapture log;
    JobRequest request = job("4X6");
    // Empty services hold no theme store, which is reported differently from a store without an
    // active theme.
    EXPECT_FALSE(jobThemeStage(request, {}).onlinePlu);
    EXPECT_EQ(log.count("ENTITLEMENT skipped in /jobs \u2014 theme service unavailable"), 1);
    EXPECT_EQ(jobThemeStage(request, services).count, 0);
    EXPECT_EQ(log.count("ENTITLEMENT skipped in /jobs \u2014 no active theme"), 1);

    // From here on the theme grants 2 for "4X6", so a count of 0 can only come from the obstacle
    // being tested.
    activate(R"(,"packageEntitlements":{"4X6":2})");
    settings->set(settings_catalogue::featureThemedMode.key, false);
    EXPECT_EQ(jobThemeStage(request, services).count, 0);
    EXPECT_EQ(log.count("ENTITLEMENT skipped in /jobs \u2014 themed mode is off"), 1);
    settings->set(settings_catalogue::featureThemedMode.key, true);
    EXPECT_EQ(jobThemeStage(request, services).count, 2);

    // The file is replaced on disk behind the store's back, and the very next call must notice it.
    writeText(store->themeFolder("Venue") / "theme.json", "{}");
    EXPECT_EQ(jobThemeStage(request, services).count, 0);
    EXPECT_EQ(log.count("ENTITLEMENT skipped in /jobs \u2014 could not load theme \"Venue\""), 1);
    EXPECT_EQ(request, job("4X6"));
}

TEST_F(ThemeStageTest, JobsFollowEntitlementsOnlinePackagesAndTemplatePairs) {
    // Each pair exercises a different choice: a logo switch with print templates, a pair fixed
    // with logo by default, one fixed without logo, and one found through its alias.
    activate(R"(,"packageEntitlements":{"4X6":3},"onlinePackagePlus":["ONL"],"templatePairs":[)"
             R"({"withLogo":"wl.xml","without":"wo.xml","basePlu":"BASE","logoPlu":"LOGO","printWithLogo":"pwl.xml","printWithout":"pwo.xml"},)"
             R"({"withLogo":"fl.xml","without":"fo.xml","basePlu":"FIXED","showToggle":false},)"
             R"({"withLogo":"nl.xml","without":"no.xml","basePlu":"PLAIN","showToggle":false,"fixedWithLogo":false,"printWithout":""},)"
             R"({"withLogo":"al.xml","without":"ao.xml","basePluAlias":"ALIAS","printWithout":"alias.xml"}])");
    struct Case {
        std::string packageId;
        std::optional<bool> logo;
        std::string code;
        std::int64_t count;
        std::optional<std::string> online;
        std::string packageAfter;
        std::string templateAfter;
    };
    // "BASE" with logo turns into "LOGO" and takes the print template of that side; an unset logo
    // counts as without. "FIXED" names no print template, so the pair's plain "fl.xml" is used.
    // "PLAIN" does have a print field, but an empty one, and so keeps "sent.xml".
    const std::vector<Case> cases{
        {"4X6", std::nullopt, "ABC123", 3, std::nullopt, "4X6", "sent.xml"},
        {"ONL", std::nullopt, " AB ", 0, "ONL", "ONL", "sent.xml"},
        {"ONL", std::nullopt, " A\n", 0, std::nullopt, "ONL", "sent.xml"},  // no usable code: printed
        {"BASE", true, "ABC123", 0, std::nullopt, "LOGO", "pwl.xml"},
        {"BASE", std::nullopt, "ABC123", 0, std::nullopt, "BASE", "pwo.xml"},
        {"FIXED", false, "ABC123", 0, std::nullopt, "FIXED", "fl.xml"},  // fixed with logo whatever the kiosk says
        {"PLAIN", std::nullopt, "ABC123", 0, std::nullopt, "PLAIN", "sent.xml"},  // empty print field: no fallback
        {"ALIAS", std::nullopt, "ABC123", 0, std::nullopt, "ALIAS", "alias.xml"},
    };
    for (const auto& c : cases) {
        JobRequest request = job(c.packageId, c.code);
        request.logoEnabled = c.logo;
        const JobEntitlement decided = jobThemeStage(request, services);
        EXPECT_EQ(decided.count, c.count) << c.packageId;
        // The code is part of the message because "ONL" appears twice and only the code tells the
        // two cases apart.
        EXPECT_EQ(decided.onlinePlu, c.online) << c.packageId << c.code;
        EXPECT_EQ(request.packageId, c.packageAfter) << c.packageId;
        EXPECT_EQ(request.templatePath, c.templateAfter) << c.packageId;
    }
}

// The count of 3 is one for each "ONL" item and one for "4x6", which matches the key "4X6" despite
// its case. "NOJOB" has no entitlement and adds nothing. Of the four items only "4x6" stays to be
// printed.
TEST_F(ThemeStageTest, OrdersTakeOutOnlinePackagesAndLogTheirTally) {
    activate(R"(,"packageEntitlements":{"4X6":1,"ONL":1},"onlinePackagePlus":["ONL"],"noJobPackagePlus":["NOJOB"],)"
             R"("templatePairs":[{"withLogo":"wl.xml","without":"wo.xml","basePlu":"4x6","printWithout":"pwo.xml"}])");
    OrderRequest order;
    order.code = "ABC123";
    order.items = {item("ONL"), item("4x6"), item("ONL"), item("NOJOB")};
    testing::LogCapture log;
    const OrderEntitlement decided = orderThemeStage(order, services);
    // The items are logged as they arrived, including those the stage takes out of the order.
    EXPECT_EQ(log.count("ENTITLEMENT order ABC123 items=[ONL, 4x6, ONL, NOJOB] entMap keys=[4X6,ONL] count=3 "
                        "packages=[2\u00D7ONL]"),
              1);
    EXPECT_EQ(decided.total, 3);
    EXPECT_EQ(decided.onlineTally, (std::vector<std::pair<std::string, std::int64_t>>{{"ONL", 2}}));
    ASSERT_EQ(order.items.size(), 1u);
    EXPECT_EQ(order.items[0].packageId, "4x6");
    EXPECT_EQ(order.items[0].templatePath, "pwo.xml");

    // A staff reprint is recognised by its payment method. Its online package stays in the order,
    // so it is printed rather than handed over online.
    OrderRequest reprint;
    reprint.code = "ABC123";
    reprint.orderInfo = OrderInfo{};
    reprint.orderInfo->paymentMethod = "staff_reprint";
    reprint.items = {item("ONL")};
    EXPECT_FALSE(orderThemeStage(reprint, services).startsTask());
    EXPECT_EQ(log.count("ENTITLEMENT skipped \u2014 staff reprint, code=ABC123"), 1);
    EXPECT_EQ(reprint.items.size(), 1u);
}

TEST_F(ThemeStageTest, OrdersWithoutEntitlementDataSaySoAndStillDropNoJobPackages) {
    // The theme is usable but has no entitlements, so the reason logged names the theme, and
    // dropping packages must not depend on that data.
    activate(R"(,"noJobPackagePlus":["NOJOB"])");
    OrderRequest order;
    order.code = "A";
    order.items = {item("NOJOB"), item("4x6"), item("nojob")};
    testing::LogCapture log;
    EXPECT_FALSE(orderThemeStage(order, services).startsTask());
    EXPECT_EQ(log.count("ENTITLEMENT skipped \u2014 no packageEntitlements in theme \"Venue\", items=[NOJOB, 4x6, nojob]"),
              1);
    ASSERT_EQ(order.items.size(), 2u);
    EXPECT_EQ(order.items[1].packageId, "nojob");  // exact text, case included
}

}  // namespace
}  // namespace mevo
