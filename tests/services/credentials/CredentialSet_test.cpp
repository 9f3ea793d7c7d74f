/*
 * Checks how a credential set holds up to three account and location pairs, picks one of them as
 * active, and goes to JSON and back. Pairs are built by setWith, where nullopt means absent and an
 * empty string means present but incomplete. The last test covers locations typed by hand, which
 * are trimmed and then either kept or emptied.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "services/credentials/CredentialSet.h"
#include "services/credentials/CredentialsFile.h"

namespace mevo {
namespace {

using Text = std::optional<std::string>;

CredentialSet setWith(const std::string& selected, Text a1, Text l1, Text a2, Text l2, Text a3, Text l3) {
    CredentialSet set;
    set.name = "S";
    set.selectedPipeline = selected;
    set.rk7Account = std::move(a1);
    set.rk7Location = std::move(l1);
    set.rk72Account = std::move(a2);
    set.rk72Location = std::move(l2);
    set.rk73Account = std::move(a3);
    set.rk73Location = std::move(l3);
    return set;
}

// The order is the selected pipeline, then rk7, rk7-2, rk7-3, and the first with both values wins.
// Values from different pipelines are not combined: the last case has account A1 and location L2,
// yet both results are empty.
TEST(CredentialSetPipelines, TheActivePairComesFromOneCompletePipelineChosenInOrder) {
    const struct {
        const char* what;
        CredentialSet set;
        const char* account;
        const char* location;
    } cases[] = {
        {"selected rk7-2 complete", setWith("rk7-2", "A1", "L1", "A2", "L2", "A3", "L3"), "A2", "L2"},
        {"selected rk7-3 complete", setWith("rk7-3", "A1", "L1", "A2", "L2", "A3", "L3"), "A3", "L3"},
        {"selected rk7-2 lacks its location", setWith("rk7-2", "A1", "L1", "A2", std::nullopt, "A3", "L3"), "A1", "L1"},
        {"rk7 and rk7-2 incomplete", setWith("rk7", "A1", "", std::nullopt, "L2", "A3", "L3"), "A3", "L3"},
        {"selected rk7-3 incomplete, rk7 incomplete", setWith("rk7-3", std::nullopt, "L1", "A2", "L2", "A3", ""), "A2", "L2"},
        {"unknown id behaves like rk7", setWith("RK7-2", "A1", "L1", "A2", "L2", std::nullopt, std::nullopt), "A1", "L1"},
        {"blanks count as present", setWith("rk7", "A1", "  ", std::nullopt, std::nullopt, std::nullopt, std::nullopt), "A1", "  "},
        {"nothing complete", setWith("rk7-2", "A1", std::nullopt, std::nullopt, "L2", "", "L3"), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.set.activeAccount(), c.account) << c.what;
        EXPECT_EQ(c.set.activeLocation(), c.location) << c.what;
    }
}

TEST(CredentialSetPipelines, ConfiguredPipelinesListOnlyCompleteOnesInTableOrder) {
    // The selection plays no part here: rk7 is selected but has an empty location, so the list
    // holds the other two.
    const auto set = setWith("rk7", "A1", "", "A2", "L2", "A3", "L3");
    EXPECT_FALSE(set.isRK7Configured());
    EXPECT_EQ(set.configuredPipelineIds(), (std::vector<std::string>{"rk7-2", "rk7-3"}));
    EXPECT_EQ(set.configuredPipelines(),
              (std::vector<ConfiguredPipeline>{{"Digital Download (RK7-2)", "A2", "L2"}, {"Alternate (RK7-3)", "A3", "L3"}}));
    EXPECT_TRUE(setWith("rk7", "A", "", "", "L", std::nullopt, std::nullopt).configuredPipelines().empty());
}

TEST(CredentialSetJson, ReadsBackEqualWithAndWithoutAnImportTime) {
    auto handEntered = setWith("rk7-3", "A&B", "ABCD-1234", std::nullopt, std::nullopt, "A3", "L3");
    handEntered.storeNumber = "17";
    const auto json = toJson(handEntered);
    // Absent values are left out of the JSON, not written as null.
    EXPECT_FALSE(json.contains("lastReadAt"));
    EXPECT_FALSE(json.contains("rk72Account"));
    EXPECT_EQ(credentialSetFromJson(json), handEntered);

    auto imported = handEntered;
    // The fraction of a second must survive the trip through text; whole seconds would make the
    // sets unequal.
    imported.lastReadAt = Clock::TimePoint(std::chrono::seconds(1797438979) + std::chrono::microseconds(347916));
    EXPECT_EQ(credentialSetFromJson(nlohmann::json::parse(toJson(imported).dump())), imported);
}

TEST(CredentialSetJson, RefusesMissingRequiredKeysAndWrongKinds) {
    // An optional key may be missing, but one of the wrong kind makes the whole set unreadable, as
    // with the number for rk7Account. Unknown keys and unknown pipeline ids are let through, as
    // the check after the loop shows.
    const char* cases[] = {
        R"({"name":"S"})",
        R"({"selectedPipeline":"rk7"})",
        R"({"name":5,"selectedPipeline":"rk7"})",
        R"({"name":"S","selectedPipeline":"rk7","rk7Account":7})",
        R"({"name":"S","selectedPipeline":"rk7","lastReadAt":"yesterday"})",
        R"(["S"])",
    };
    for (const char* text : cases) EXPECT_FALSE(credentialSetFromJson(nlohmann::json::parse(text))) << text;
    EXPECT_TRUE(credentialSetFromJson(nlohmann::json::parse(R"({"name":"S","selectedPipeline":"x","other":1})")));
}

// Letters and digits are counted as characters, not bytes: ABC-1234 has seven and ABCDE-1234 nine,
// so both give empty text. Four Cyrillic letters and four digits make eight, though they take
// twelve bytes. Other signs inside are kept but not counted.
TEST(CredentialLocationTyped, KeepsTheTrimmedTextWhenEightLettersOrNumbersRemain) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"ABCD-1234", "ABCD-1234"},
        {"-AB-CD-12-34-", "-AB-CD-12-34-"},
        {"ABCD-1234\n", "ABCD-1234"},
        {"  AB CD.1234 ", "AB CD.1234"},
        {"ABC-1234", ""},
        {"ABCDE-1234", ""},
        {"\xD0\x90\xD0\x91\xD0\x92\xD0\x93-1234", "\xD0\x90\xD0\x91\xD0\x92\xD0\x93-1234"},  // Cyrillic letters count
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizedLocation(c.typed), c.stored) << c.typed;
}

}  // namespace
}  // namespace mevo
