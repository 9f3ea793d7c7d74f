/*
 * Checks that several settings changed through one batch are stored together or not at all. Each
 * test opens settings in a temporary home through a file writer that can be told to fail, then
 * passes a filled batch to `write`. An empty result means success and a text says what went wrong,
 * hence the many ASSERT_FALSE calls. What memory holds afterwards is compared with expected
 * values, and where it matters so are the revision counter and the file's text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/AtomicFile.h"
#include "state/AppSettings.h"
#include "support/FailingSettingsFile.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

class SettingsBatchTest : public ::testing::Test {
protected:
    SettingsBatchTest() {
        // Made before the settings are opened, so that the folder is there by the time the first
        // write comes.
        std::filesystem::create_directories(home.paths().configFolder());
        settings = AppSettings::open(home.paths(), clock, nullptr, settingsFile.writer());
    }
    json storedFile() { return json::parse(readFile(home.paths().settingsFile()).value()); }

    static TaxConfig taxAt(double rate) {
        TaxConfig tax;
        tax.taxRates = {{"R1", "State", rate, true}};
        return tax;
    }

    // Members are destroyed in reverse order, so the settings go before the home that holds their
    // file.
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    testing::FailingSettingsFile settingsFile{"disk full"};
    std::shared_ptr<AppSettings> settings;
};

TEST_F(SettingsBatchTest, OneWriteStoresEveryKeyAndMergesTheFleetAsStoredAtWriteTime) {
    // A fleet entry stored ahead of the batch, which the batch must keep although it does not
    // mention it.
    ASSERT_FALSE(settings->updateFleetSettings([](KioskSettings& fleet) { fleet["idleTimeoutSeconds"] = "60"; }));

    AppSettings::Batch batch;
    batch.setTaxConfig(taxAt(0.08))
        .setImageSearchScope(ImageSearchScope::all)
        .updateFleetSettings([](KioskSettings& fleet) { fleet["language"] = "fr"; });
    // Another writer stores a fleet entry after the batch was made and before it is written.
    ASSERT_FALSE(settings->updateFleetSettings([](KioskSettings& fleet) { fleet["staffPin"] = "1234"; }));

    const auto before = settings->revision();
    ASSERT_FALSE(settings->write(batch));
    // Three keys change, yet the revision rises by one, because they go in as a single write.
    EXPECT_EQ(settings->revision(), before + 1);

    EXPECT_EQ(settings->taxConfig(), taxAt(0.08));
    EXPECT_EQ(settings->imageSearchScope(), ImageSearchScope::all);
    // One entry each from before the batch, from the batch and from the write in between. Had the
    // batch copied the fleet when it was made, `staffPin` would be missing here.
    const KioskSettings expectedFleet = {{"idleTimeoutSeconds", "60"}, {"language", "fr"}, {"staffPin", "1234"}};
    EXPECT_EQ(settings->fleetSettings(), expectedFleet);
    // The file says the same as memory.
    EXPECT_EQ(storedFile()["imageSearchScope"], "all");
    EXPECT_EQ(storedFile()["fleetSettings"]["staffPin"], "1234");
    // The keys come out in alphabetical order, not in the order of the calls above.
    EXPECT_EQ(batch.keysText(), "fleetSettings, imageSearchScope, taxConfig");
}

TEST_F(SettingsBatchTest, ARefusedBatchStoresNoneOfItsKeysAndSaysWhy) {
    ASSERT_FALSE(settings->setTaxConfig(taxAt(0.05)));
    const auto before = settings->revision();
    const auto file = readFile(home.paths().settingsFile()).value();

    AppSettings::Batch batch;
    // The rate that is not a number stands between two valid changes, so neither an earlier nor a
    // later key may slip through.
    batch.setImageSearchScope(ImageSearchScope::todayOnly)
        .setTaxConfig(taxAt(std::nan("")))
        .updateFleetSettings([](KioskSettings& fleet) { fleet["language"] = "fr"; });
    const auto refusal = settings->write(batch);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("taxConfig"), std::string::npos) << *refusal;

    EXPECT_EQ(settings->revision(), before);
    EXPECT_EQ(readFile(home.paths().settingsFile()).value(), file);
    EXPECT_EQ(settings->taxConfig(), taxAt(0.05));
    EXPECT_TRUE(settings->fleetSettings().empty());
}

TEST_F(SettingsBatchTest, AFileThatCannotBeWrittenLeavesEveryKeyAsItWas) {
    ASSERT_FALSE(settings->setImageSearchScope(ImageSearchScope::all));
    settingsFile.setFailing(true);
    AppSettings::Batch batch;
    batch.setImageSearchScope(ImageSearchScope::todayOnly).setKioskSettingsLocked(true);
    // The writer's own error text comes back unchanged.
    EXPECT_EQ(settings->write(batch), "disk full");
    EXPECT_EQ(settings->imageSearchScope(), ImageSearchScope::all);
    EXPECT_FALSE(settings->kioskSettingsLocked());
}

TEST_F(SettingsBatchTest, OneKeySettersWriteTheSameFormAsTheBatch) {
    testing::TempHome other;
    std::filesystem::create_directories(other.paths().configFolder());
    // A second home keeps the two stores apart, so equal snapshots can only come from equal
    // writes.
    auto viaBatch = AppSettings::open(other.paths(), clock);
    const std::vector<std::string> domains = {"@a.com", "@b.org"};
    AppSettings::Batch batch;
    batch.setTaxConfig(taxAt(0.07)).setDomainStaticOrder(domains).setFolderSyncMode(FolderSyncMode::mirror);
    ASSERT_FALSE(viaBatch->write(batch));

    ASSERT_FALSE(settings->setTaxConfig(taxAt(0.07)));
    ASSERT_FALSE(settings->setDomainStaticOrder(domains));
    ASSERT_FALSE(settings->setFolderSyncMode(FolderSyncMode::mirror));
    EXPECT_EQ(viaBatch->store().snapshot(), settings->store().snapshot());
}

TEST_F(SettingsBatchTest, AOneKeySetterLogsItsFailureNamingTheKeyOnly) {
    testing::LogCapture log;
    settingsFile.setFailing(true);
    EXPECT_EQ(settings->setKioskSettingsLocked(true), "disk full");
    // The lock flag is kept inside the fleet settings, so that is the key the log line names.
    EXPECT_EQ(log.count("ERROR SETTINGS could not store fleetSettings: disk full"), 1) << log.text();
}

}  // namespace
}  // namespace mevo
