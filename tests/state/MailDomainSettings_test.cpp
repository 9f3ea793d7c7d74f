/*
 * Checks the built-in mail domain lists and the settings that choose, order and count them. A test
 * writes a settings file into a temporary home, opens AppSettings on it, and then reads the
 * combined DomainConfig or records uses of a domain. Uses are counted per entry and put the most
 * used first in dynamicDomainOrder(), whereas the config keeps the built-in order in dynamic mode.
 * Several tests open the settings a second time, to prove that the values reached the file and not
 * just memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "platform/AtomicFile.h"
#include "state/AppSettings.h"
#include "state/MailDomainLists.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

class MailDomainSettingsTest : public ::testing::Test {
protected:
    // Replaces the settings file and then opens it, so the file must be complete before
    // AppSettings reads it. Calling this again in a loop starts from just the given values. An
    // empty result from the write means success.
    std::shared_ptr<AppSettings> settingsWith(const json& stored) {
        std::filesystem::create_directories(home.paths().configFolder());
        EXPECT_FALSE(writeFileAtomically(home.paths().settingsFile(), stored.dump(), 0600));
        return AppSettings::open(home.paths(), clock);
    }
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
};

TEST_F(MailDomainSettingsTest, RegionListsShareTheNineInternationalProviders) {
    const auto& us = mailDomainList("us");
    const auto& uk = mailDomainList("uk");
    const auto& au = mailDomainList("au");
    std::set<std::string> shared;
    for (const auto& entry : us) {
        // An entry counts as shared when it is in all three lists. With 12 entries per list and 9
        // shared, each region has 3 that are not common to all.
        if (std::count(uk.begin(), uk.end(), entry) && std::count(au.begin(), au.end(), entry)) shared.insert(entry);
    }
    EXPECT_EQ(shared.size(), 9u);
    for (const auto* list : {&us, &uk, &au}) {
        EXPECT_EQ(list->size(), 12u);
        // A set drops repeats, so a size below 12 would reveal a duplicate.
        EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), 12u) << "duplicates";
        for (const auto& entry : *list) {
            EXPECT_EQ(entry.front(), '@') << entry;
            // Uses are matched exactly, so a capital or a space in a built-in entry would keep
            // normal input from matching it.
            EXPECT_EQ(entry.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ "), std::string::npos) << entry;
        }
    }
    EXPECT_NE(uk, us);
    EXPECT_NE(au, us);
    EXPECT_NE(au, uk);
    // Comparing addresses shows that an unknown region gets the us list object itself. Region
    // names are case-sensitive, so "AU" is unknown.
    EXPECT_EQ(&mailDomainList("AU"), &us);
    EXPECT_EQ(&mailDomainList(""), &us);
}

TEST_F(MailDomainSettingsTest, FreshStoreConfig) {
    const auto config = settingsWith(json::object())->domainConfig();
    // The fields are mode, columns, domains, custom domains and region, in that order.
    EXPECT_EQ(config, (DomainConfig{"dynamic", 2, mailDomainList("us"), {}, "us"}));
    EXPECT_EQ(config.toJson(), (json{{"mode", "dynamic"},
                                     {"columns", 2},
                                     {"domains", mailDomainList("us")},
                                     {"customDomains", json::array()},
                                     {"region", "us"}}));
}

TEST_F(MailDomainSettingsTest, ConfigFromStoredSettings) {
    const std::vector<std::string> three = {"@b.com", "@a.com", "@c.com"};
    struct Case {
        const char* what;
        json stored;
        DomainConfig expected;
    };
    const auto& us = mailDomainList("us");
    const auto& uk = mailDomainList("uk");
    // Only 1, as a number or as text, gives one column, and the other values here give 2. Mode and
    // region are reported as stored even when they are not recognised: "Static" stays in the
    // config, but the list falls back to the built-in one. One bad member, such as the 5 among the
    // custom domains, discards that whole list.
    const std::vector<Case> cases = {
        {"one column", {{"domainColumns", 1}}, {"dynamic", 1, us, {}, "us"}},
        {"one column as text", {{"domainColumns", "1"}}, {"dynamic", 1, us, {}, "us"}},
        {"zero columns", {{"domainColumns", 0}}, {"dynamic", 2, us, {}, "us"}},
        {"three columns", {{"domainColumns", 3}}, {"dynamic", 2, us, {}, "us"}},
        {"static with empty order", {{"domainOrderMode", "static"}, {"domainStaticOrder", "[]"}}, {"static", 2, us, {}, "us"}},
        {"static with three", {{"domainOrderMode", "static"}, {"domainStaticOrder", json(three).dump()}}, {"static", 2, three, {}, "us"}},
        {"Static is not static", {{"domainOrderMode", "Static"}, {"domainStaticOrder", json(three).dump()}}, {"Static", 2, us, {}, "us"}},
        {"dynamic ignores the static order", {{"domainStaticOrder", json(three).dump()}}, {"dynamic", 2, us, {}, "us"}},
        {"AU picks the us list", {{"domainRegion", "AU"}}, {"dynamic", 2, us, {}, "AU"}},
        {"uk", {{"domainRegion", "uk"}}, {"dynamic", 2, uk, {}, "uk"}},
        {"custom domains", {{"domainCustomDomains", "[\"@venue.org\"]"}}, {"dynamic", 2, us, {"@venue.org"}, "us"}},
        {"custom domains with a number", {{"domainCustomDomains", "[\"@venue.org\", 5]"}}, {"dynamic", 2, us, {}, "us"}},
        {"custom domains not JSON", {{"domainCustomDomains", "@venue.org"}}, {"dynamic", 2, us, {}, "us"}},
        {"static order as an array, not text",
         {{"domainOrderMode", "static"}, {"domainStaticOrder", three}},
         {"static", 2, us, {}, "us"}},
    };
    for (const auto& c : cases) EXPECT_EQ(settingsWith(c.stored)->domainConfig(), c.expected) << c.what;
}

TEST_F(MailDomainSettingsTest, ListSettersStoreJsonText) {
    auto settings = settingsWith(json::object());
    EXPECT_FALSE(settings->setDomainStaticOrder({"@x.com", "@y/z.com"}));
    EXPECT_FALSE(settings->setDomainCustomDomains({"@venue.org"}));
    // The list is kept as JSON text inside a string value, not as an array, and the slash is not
    // escaped here.
    EXPECT_EQ(settings->value("domainStaticOrder").value(), "[\"@x.com\",\"@y/z.com\"]");
    auto reopened = AppSettings::open(home.paths(), clock);
    EXPECT_EQ(reopened->domainStaticOrder(), (std::vector<std::string>{"@x.com", "@y/z.com"}));
    EXPECT_EQ(reopened->domainCustomDomains(), (std::vector<std::string>{"@venue.org"}));
}

TEST_F(MailDomainSettingsTest, ModeColumnsAndRegionStoreAsTheConfigReadsThem) {
    auto settings = settingsWith(json::object());
    EXPECT_FALSE(settings->setDomainOrderMode("static"));
    EXPECT_FALSE(settings->setDomainColumns(1));
    // "fr" has no built-in list, yet it is stored and reported unchanged.
    EXPECT_FALSE(settings->setDomainRegion("fr"));
    EXPECT_FALSE(settings->setDomainStaticOrder({"@b.example", "@a.example"}));
    EXPECT_EQ(settings->value("domainColumns").value(), json(1));
    EXPECT_EQ(settings->value("domainRegion").value(), json("fr"));
    auto reopened = AppSettings::open(home.paths(), clock);
    EXPECT_EQ(reopened->domainConfig(), (DomainConfig{"static", 1, {"@b.example", "@a.example"}, {}, "fr"}));
    // The setter reports no error for 3, but reading gives 2, since just one or two columns are
    // possible.
    EXPECT_FALSE(reopened->setDomainColumns(3));
    EXPECT_EQ(reopened->domainColumns(), 2);
}

TEST_F(MailDomainSettingsTest, DynamicOrderPutsTheMostUsedFirst) {
    auto settings = settingsWith(json::object());
    const auto& us = mailDomainList("us");
    const auto second = us[7];
    const auto first = us[10];
    // The entry at index 7 is used once and the one at index 10 twice, so the later entry must
    // overtake the earlier one.
    settings->recordDomainUse(second);
    settings->recordDomainUse(first);
    settings->recordDomainUse(first);
    auto expected = us;
    // Entries are erased by value, so the first erase cannot shift the position of the second. The
    // unused ones keep their built-in order behind the two used ones.
    expected.erase(std::find(expected.begin(), expected.end(), first));
    expected.erase(std::find(expected.begin(), expected.end(), second));
    expected.insert(expected.begin(), {first, second});
    EXPECT_EQ(settings->dynamicDomainOrder(), expected);
    EXPECT_EQ(settings->domainHitCounts(), (std::map<std::string, std::int64_t>{{first, 2}, {second, 1}}));
    // The status reply keeps the built-in order in dynamic mode.
    EXPECT_EQ(settings->domainConfig().domains, us);
}

TEST_F(MailDomainSettingsTest, OnlyExactEntriesOfTheRegionCount) {
    auto settings = settingsWith({{"domainCustomDomains", "[\"@venue.org\"]"}});
    const auto& us = mailDomainList("us");
    std::string upper = us[0];
    // The cast to unsigned char is needed because std::toupper is undefined for negative char
    // values.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // None of these may count: an entry without its @, one in capitals, a custom domain, an entry
    // foreign to the us list and an empty text.
    for (const auto& text : {us[0].substr(1), upper, std::string("@venue.org"), std::string("@bigpond.com"), std::string("")}) {
        settings->recordDomainUse(text);
    }
    EXPECT_TRUE(settings->domainHitCounts().empty());
    // A rejected use writes nothing, not even an empty count map.
    EXPECT_FALSE(settings->value("domainHitCounts"));
    EXPECT_EQ(settings->dynamicDomainOrder(), us);
}

TEST_F(MailDomainSettingsTest, CountsSurviveARegionSwitch) {
    auto settings = settingsWith(json::object());
    const auto& us = mailDomainList("us");
    const auto& uk = mailDomainList("uk");
    const std::string sharedEntry = "@outlook.com";
    const std::string usOnly = us[5];
    // These two guards check the assumptions of the test: one entry is in both lists, the other is
    // missing from uk.
    ASSERT_NE(std::find(uk.begin(), uk.end(), sharedEntry), uk.end());
    ASSERT_EQ(std::find(uk.begin(), uk.end(), usOnly), uk.end());
    for (int i = 0; i < 3; ++i) settings->recordDomainUse(usOnly);
    settings->recordDomainUse(sharedEntry);

    ASSERT_FALSE(settings->set("domainRegion", "uk"));
    const auto order = settings->dynamicDomainOrder();
    EXPECT_EQ(order.size(), 12u);
    // The us entry has 3 uses against 1, but it is not in the uk list, so the shared entry leads.
    // Its 3 uses stay stored for a switch back.
    EXPECT_EQ(order.front(), sharedEntry);
    EXPECT_EQ(std::find(order.begin(), order.end(), usOnly), order.end());
    settings->recordDomainUse(usOnly);  // not a uk entry: dropped
    settings->recordDomainUse(uk[5]);
    EXPECT_EQ(settings->domainHitCounts(),
              (std::map<std::string, std::int64_t>{{usOnly, 3}, {sharedEntry, 1}, {uk[5], 1}}));
}

TEST_F(MailDomainSettingsTest, UndecodableCountsReadAsNoneAndAreReplacedByTheNextUse) {
    // The four forms are a fractional count, a count as text, text that is not JSON, and an object
    // where text is expected. Each reads as no counts, so the next use starts again at 1.
    for (const json& stored : {json("{\"@gmail.com\": 2.5}"), json("{\"@gmail.com\": \"2\"}"), json("nope"), json{{"@gmail.com", 4}}}) {
        auto settings = settingsWith({{"domainHitCounts", stored}});
        EXPECT_TRUE(settings->domainHitCounts().empty()) << stored.dump();
        settings->recordDomainUse("@gmail.com");
        EXPECT_EQ(settings->domainHitCounts(), (std::map<std::string, std::int64_t>{{"@gmail.com", 1}})) << stored.dump();
    }
    // 2.0 is a whole number and is accepted, so one more use makes 3. The entry outside the region
    // keeps its 9, because recording a use rewrites the counts without dropping others.
    auto whole = settingsWith({{"domainHitCounts", "{\"@gmail.com\": 2.0, \"@other.org\": 9}"}});
    whole->recordDomainUse("@gmail.com");
    EXPECT_EQ(whole->domainHitCounts(), (std::map<std::string, std::int64_t>{{"@gmail.com", 3}, {"@other.org", 9}}));
}

TEST_F(MailDomainSettingsTest, UsesRecordedAtOnceAreAllCounted) {
    auto settings = settingsWith(json::object());
    constexpr int kThreads = 8;
    constexpr int kUsesEach = 10;
    const auto& us = mailDomainList("us");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. Even and odd
        // threads share one entry each, so they compete for the same count.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kUsesEach; ++i) settings->recordDomainUse(us[static_cast<std::size_t>(t % 2)]);
        });
    }
    for (auto& thread : threads) thread.join();
    const auto counts = AppSettings::open(home.paths(), clock)->domainHitCounts();
    // Four threads with 10 uses each make 40 per entry. If two threads read the same old count
    // before writing, a use would be lost and the total would be lower.
    EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{{us[0], kThreads / 2 * kUsesEach}, {us[1], kThreads / 2 * kUsesEach}}));
}

}  // namespace
}  // namespace mevo
