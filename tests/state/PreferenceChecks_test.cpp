/*
 * Checks the rule that decides whether a value may be stored under a preference key.
 * checkedValue() returns either a text with the reason for refusal, or an optional value: the
 * value in the form to store, or none when the input is accepted but nothing is to be stored.
 * needsConfirmation() is separate and tells which keys staff must approve, whatever the value.
 */
#include <gtest/gtest.h>

#include "state/PreferenceChecks.h"
#include "state/PreferenceKeys.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

TEST(PreferenceChecksTest, EachKeyTakesWhatItsPaneStores) {
    // The folder rules depend on where the home is, so the checks get the paths of a temporary
    // one.
    testing::TempHome home;
    const std::string digest(64, 'f');
    const std::string taxText = R"({"taxEnabled":false,"taxRates":[],"productOverrides":[]})";
    const struct {
        const char* key;
        json value;
        // The expected value can differ from the input, because accepted input is converted: the
        // text "8080" becomes the number 8080 and the number 1 becomes true for keepAlive.
        // Fractions such as 80.5 are refused, not rounded. Plain http is accepted for this
        // machine's own address but not for another host, and a hash must be 64 characters with
        // lower-case hex letters.
        std::optional<json> stored;  // none: refused
    } cases[] = {
        {"serverPort", 8080, json(8080)},
        {"serverPort", "8080", json(8080)},
        {"serverPort", "eighty", std::nullopt},
        {"serverPort", 0, std::nullopt},
        {"serverPort", 70000, std::nullopt},
        {"serverPort", 80.5, std::nullopt},
        {"thumbnailMaxWidth", 1920, json(1920)},
        {"previewMaxWidth", -1, std::nullopt},
        {"remotePrintPollInterval", 30, json(30)},
        {"domainColumns", 3, std::nullopt},
        {"keepAlive", true, json(true)},
        {"keepAlive", 1, json(true)},
        {"keepAlive", "yes", std::nullopt},
        {"locationName", "Pier", json("Pier")},
        {"locationName", 5, std::nullopt},
        {"imageSearchScope", "all", json("all")},
        {"imageSearchScope", "everything", std::nullopt},
        {"remotePrintBaseURL", "https://pickup.example/prints", json("https://pickup.example/prints")},
        {"remotePrintBaseURL", "http://pickup.example/prints", std::nullopt},
        {"remotePrintBaseURL", "http://127.0.0.1:9000/prints", json("http://127.0.0.1:9000/prints")},
        {"tillwaveURL", "", json("")},
        {"registrationMevoURL", "ftp://x", std::nullopt},
        {"settingsPasswordHash", digest, json(digest)},
        {"settingsPasswordHash", "secret", std::nullopt},
        {"settingsPasswordHash", std::string(64, 'F'), std::nullopt},
        {"fleetSettings", {{"a", "1"}}, json({{"a", "1"}})},
        {"fleetSettings", {{"a", 1}}, std::nullopt},
        {"perKioskSettings", {{"K", {{"a", "1"}}}}, json({{"K", {{"a", "1"}}}})},
        {"perKioskSettings", {{"K", "x"}}, std::nullopt},
        {"taxConfig", taxText, json(taxText)},
        {"taxConfig", "{", std::nullopt},
        {"domainStaticOrder", R"(["@x.com"])", json(R"(["@x.com"])")},
        {"domainStaticOrder", R"([1])", std::nullopt},
        {"kioskBasePath", (home.path() / "Kiosk").string(), json((home.path() / "Kiosk").string())},
        {"kioskBasePath", home.path().string(), std::nullopt},
        {"kioskBasePath", "/etc", std::nullopt},
        {"zemaBasePath", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto outcome = preference_checks::checkedValue(c.key, c.value, home.paths());
        if (c.stored) {
            // The kind of outcome is asserted first, since std::get on the wrong alternative
            // throws and would end the test without naming the key.
            ASSERT_TRUE(std::holds_alternative<std::optional<json>>(outcome)) << c.key << " " << c.value << ": "
                                                                              << std::get<std::string>(outcome);
            // Comparing the optionals also fails when the outcome is accepted but holds no value.
            EXPECT_EQ(std::get<std::optional<json>>(outcome), c.stored) << c.key << " " << c.value;
        } else {
            EXPECT_TRUE(std::holds_alternative<std::string>(outcome)) << c.key << " " << c.value;
        }
    }
}

TEST(PreferenceChecksTest, AnEmptyHashIsNeverStoredAndEveryListedKeyHasARule) {
    testing::TempHome home;
    for (const char* key : {"featuresPasswordHash", "settingsPasswordHash", "operatingModePasswordHash"}) {
        const auto outcome = preference_checks::checkedValue(key, "", home.paths());
        ASSERT_TRUE(std::holds_alternative<std::optional<json>>(outcome)) << key;
        // An empty hash is accepted but carries no value, so a caller has nothing to store and
        // cannot overwrite a password with an empty one.
        EXPECT_FALSE(std::get<std::optional<json>>(outcome)) << key;
        EXPECT_TRUE(preference_checks::needsConfirmation(key)) << key;
    }
    for (const auto key : kPreferenceKeys) {
        // Null is given to each listed key just to reach its rule. A refusal for another reason is
        // fine; "not a setting" would mean that the key is in the list but has no rule.
        const auto outcome = preference_checks::checkedValue(std::string(key), json(), home.paths());
        if (const auto* why = std::get_if<std::string>(&outcome)) EXPECT_NE(*why, "not a setting") << key;
    }
    for (const char* key : {"featurePayments", "paymentsSimulated", "remotePrintBaseURL", "registrationMevoURL",
                            "tillwaveURL", "kioskBasePath", "imagesFolderPath", "zemaBasePath", "onlineFulfillmentPath",
                            "registrationOverrideCode", "remotePrintLocationCode"}) {
        EXPECT_TRUE(preference_checks::needsConfirmation(key)) << key;
    }
    EXPECT_FALSE(preference_checks::needsConfirmation("locationName"));
    // seenKiosks is a key the program stores, but not a preference, so it is refused by name
    // before its value matters.
    EXPECT_EQ(std::get<std::string>(preference_checks::checkedValue("seenKiosks", json::object(), home.paths())),
              "not a setting");
}

}  // namespace
}  // namespace mevo
