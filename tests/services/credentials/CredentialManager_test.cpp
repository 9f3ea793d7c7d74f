/*
 * Checks edits made by hand to credential sets, schedules and pipeline choices, and that they
 * outlast the manager that made them. Edits run on the main loop through onLoop, which returns
 * once they are written, so the test thread can then read the audit list or the stored settings. A
 * restart is imitated by reopening the settings and making a second manager, which must be dropped
 * on the loop before the test ends. Where a test compares the whole audit list after some setup,
 * it clears the records first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CredentialManagerFixture.h"
#include "services/credentials/StoredCredentials.h"
#include "state/SettingsCatalogue.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

namespace catalogue = settings_catalogue;
using Events = std::vector<std::pair<std::string, std::string>>;

// The second account is derived from the first, "a" giving "a-digital", so a test can tell from
// the active account alone which pipeline is chosen.
CredentialSet handEntered(const std::string& name, const std::string& account) {
    CredentialSet set;
    set.name = name;
    set.rk7Account = account;
    set.rk7Location = "ABCD-1234";
    set.rk72Account = account + "-digital";
    set.rk72Location = "WXYZ-9876";
    return set;
}

class CredentialManagerEdits : public testing::CredentialManagerFixture {};

TEST_F(CredentialManagerEdits, AnEmptyDatabaseStartsEmptyAndStoresNothing) {
    onLoop([&] {
        EXPECT_TRUE(manager->currentSets().empty());
        EXPECT_TRUE(manager->schedules().empty());
        EXPECT_EQ(manager->selectedPipeline(), "rk7");
        EXPECT_FALSE(manager->isRunning());
    });
    // Making a manager must not write defaults, so no key with the credentials prefix may appear
    // in the store.
    const auto stored = settings->store().snapshot();
    for (const auto& [key, value] : stored.items()) EXPECT_EQ(key.find("corvanta_credentials_"), std::string::npos) << key;
}

TEST_F(CredentialManagerEdits, SavingTwiceReplacesInPlaceAndEveryChangeSurvivesARestart) {
    onLoop([&] {
        manager->saveSet(handEntered("Main", "a1"));
        manager->saveSet(handEntered("Annex", "b1"));
        // Saving "Main" again changes the entry at index 0 and does not append, so the order stays
        // Main, Annex and the audit says updated, not added.
        manager->saveSet(handEntered("Main", "a2"));
        // The window runs from 12/1 to 1/31, across the turn of the year, and is stored and
        // audited as given.
        manager->addSchedule(CredentialSchedule::create("Main", 12, 1, 1, 31, 5, true));
    });
    EXPECT_EQ(auditEvents(), (Events{{"credentialSetAdded", "Added set 'Main' manually"},
                                     {"credentialSetAdded", "Added set 'Annex' manually"},
                                     {"credentialSetUpdated", "Updated set 'Main'"},
                                     {"seasonScheduleAdded", "Season 'Main' 12/1\u20131/31 P5"}}));

    reopenSettings();
    auto again = makeManager();
    onLoop([&] {
        ASSERT_EQ(again->currentSets().size(), 2u);
        EXPECT_EQ(again->currentSets()[0], handEntered("Main", "a2"));
        EXPECT_EQ(again->currentSets()[1].name, "Annex");
        ASSERT_EQ(again->schedules().size(), 1u);
        EXPECT_EQ(again->schedules()[0].priority, 5);
    });
    // Leaving this to the end of the scope would destroy the manager on the test thread.
    dropOnLoop(again);
}

TEST_F(CredentialManagerEdits, DeletingASetTakesItsSchedulesAndKeepsItsImportStamp) {
    // The set comes from a file because an import is what leaves a time stamp. One saved by hand
    // would give the last check nothing to find.
    writeFile(home.path() / "Documents" / "credentials_Main.xml", credentialsText("a", "ABCD-1234"));
    ASSERT_EQ(scanNow(false), 1);
    onLoop([&] {
        manager->addSchedule(CredentialSchedule::create("Main", 1, 1, 3, 31, 1, true));
        manager->addSchedule(CredentialSchedule::create("Other", 1, 1, 3, 31, 1, true));
        manager->addSchedule(CredentialSchedule::create("Main", 6, 1, 6, 30, 2, true));
        // Drops the lines from the import and the three additions, so the audit comparison sees
        // the deletion alone.
        clearRecords();
        manager->deleteSet("Main");
        EXPECT_TRUE(manager->currentSets().empty());
        // Two of the three schedules name "Main" and go with it. The one for "Other" stays
        // although no such set exists, since a deletion removes schedules by name and leaves other
        // orphans to the next scan.
        ASSERT_EQ(manager->schedules().size(), 1u);
        EXPECT_EQ(manager->schedules()[0].credentialSetName, "Other");
        // The stamp outlives the set on purpose: an unforced scan finds the file unchanged and
        // does not bring the deleted set back.
        EXPECT_EQ(manager->importTimestamps().count("Main"), 1u);
    });
    EXPECT_EQ(auditEvents(), (Events{{"credentialSetDeleted", "Deleted set 'Main' and 2 schedule(s)"}}));
}

TEST_F(CredentialManagerEdits, DeletingAScheduleNamesItsWindowOnlyWhenFound) {
    onLoop([&] {
        const auto kept = CredentialSchedule::create("Main", 7, 4, 7, 4, 0, true);
        manager->addSchedule(kept);
        clearRecords();
        // An id that matches nothing must change no schedule and write no audit line, so the list
        // below holds just the second deletion.
        manager->deleteSchedule("00000000-0000-0000-0000-000000000000");
        EXPECT_EQ(manager->schedules().size(), 1u);
        manager->deleteSchedule(kept.id);
        EXPECT_TRUE(manager->schedules().empty());
    });
    EXPECT_EQ(auditEvents(), (Events{{"seasonScheduleDeleted", "Removed season 'Main' 7/4\u20137/4"}}));
}

// The settings window calls nothing after choosing a pipeline, so the choice must be stored
// by the choice itself: uploads read the stored list, and a restart loads it.
TEST_F(CredentialManagerEdits, AChosenPipelineReachesTheStoredActiveSetAndANewManager) {
    onLoop([&] { manager->saveSet(handEntered("Main", "a")); });
    // A new set starts on pipeline rk7, so its first account "a" is active. After the choice of
    // rk7-2 below, the same lookup must give "a-digital".
    EXPECT_EQ(storedActiveSet(systemClock()->now(), settings->store())->activeAccount(), "a");

    onLoop([&] { manager->setPipeline("rk7-2", "Main"); });
    const auto stored = storedActiveSet(systemClock()->now(), settings->store());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->selectedPipeline, "rk7-2");
    EXPECT_EQ(stored->activeAccount(), "a-digital");
    EXPECT_EQ(auditEvents().back(), (std::pair<std::string, std::string>{"credentialActiveSetChanged",
                                                                         "Pipeline for 'Main' set to rk7-2"}));

    reopenSettings();
    auto again = makeManager();
    onLoop([&] {
        // The choice is kept in two places, in the set itself and in a map by set name. The map is
        // what lets it apply to a set saved later.
        EXPECT_EQ(again->currentSets().at(0).selectedPipeline, "rk7-2");
        EXPECT_EQ(again->pipelineSelections().at("Main"), "rk7-2");
        // A set saved later under that name takes the choice, whatever it says itself.
        again->saveSet(handEntered("Main", "b"));
        EXPECT_EQ(again->currentSets().at(0).selectedPipeline, "rk7-2");
    });
    dropOnLoop(again);
}

// One unreadable entry once emptied the whole list, and the next scan stored only the file
// sets: every hand-entered set and its schedules were lost.
TEST_F(CredentialManagerEdits, AnUnreadableStoredEntryCostsOnlyItselfAndIsKeptAside) {
    // The stored list is read when a manager is made, so the old one goes before the key is
    // overwritten and the new one is made after.
    onLoop([&] { manager.reset(); });
    const std::string key = catalogue::credentialSets.key;
    // The second entry has a name and one account but lacks the other fields, which makes it
    // unreadable while the array around it is still valid JSON.
    const std::string original =
        nlohmann::json::array({toJson(handEntered("Kept", "k")), R"({"name":"Broken","rk7Account":"x"})"_json}).dump();
    settings->store().set(key, original);
    // The skipped entry is reported while the manager is being made, before makeManager attaches
    // its logger, so the line has to be caught here and not in logLines.
    testing::LogCapture capture;
    manager = makeManager();
    EXPECT_TRUE(capture.waitFor("CREDENTIALS stored data: skipped 1 unreadable entries under " + key));

    writeFile(home.path() / "Corvanta" / "credentials_FromFile.txt", credentialsText("f", "ABCD-1234"));
    // The scan rewrites the stored list, which is the moment when a set lost in loading would be
    // gone for good.
    ASSERT_EQ(scanNow(false), 1);
    onLoop([&] {
        ASSERT_EQ(manager->currentSets().size(), 2u);
        EXPECT_EQ(manager->currentSets()[0].name, "FromFile");
        EXPECT_EQ(manager->currentSets()[1], handEntered("Kept", "k"));
    });
    std::vector<std::string> keptAside;
    const auto snapshot = settings->store().snapshot();
    for (const auto& [stored, value] : snapshot.items()) {
        // The copy is the entire original text, readable entries included, under the key with a
        // suffix. Exactly one may exist, so storing the list again must not add another.
        if (stored.rfind(key + ".unreadable-", 0) == 0) keptAside.push_back(value.get<std::string>());
    }
    EXPECT_EQ(keptAside, std::vector<std::string>{original});
    EXPECT_EQ(decodeStoredSets(settings->store().get(key)).skipped, 0u);
}

TEST_F(CredentialManagerEdits, WithoutALoggerLinesGoToStandardOutputWithTheLevel) {
    testing::LogCapture capture;
    onLoop([&] {
        manager->logger = nullptr;
        manager->log("info", "Credential scanner started");
    });
    EXPECT_TRUE(capture.waitFor("[INFO] Credential scanner started"));
}

}  // namespace
}  // namespace mevo
