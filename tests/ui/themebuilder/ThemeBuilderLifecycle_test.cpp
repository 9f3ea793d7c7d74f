/*
 * Drives the theme view model through creating, duplicating, selecting, saving, activating and
 * deleting themes, and checks both what the model reports and what ends up in the theme folders
 * and the index. Asynchronous model calls are passed to finish before their outcome is checked,
 * while setDraft and setDisplayNameDraft act at once. Calls on service change the store without
 * going through the model, so the tests follow them with a refresh or a select. Two tests park
 * background work with held to decide when a result arrives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "models/themebuilder/ThemeDrafts.h"
#include "ui/themebuilder/ThemeBuilderFixture.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ThemeBuilderLifecycleTest : public ::testing::Test, protected testing::ThemeBuilderFixture {
protected:
    // Differs from the default theme in the title alone, so the title tells which theme, or which
    // state of it, is loaded.
    Theme titled(const std::string& title) {
        Theme theme = themebuilder::defaultTheme();
        theme.welcomeTitle = title;
        return theme;
    }
    // The model takes a draft only as a whole, so the current one is copied first; that keeps
    // other unsaved edits. Nothing reaches the store until save.
    void typeTitle(const std::string& title) {
        Theme edited = model->draft();
        edited.welcomeTitle = title;
        model->setDraft(edited);
    }
};

TEST_F(ThemeBuilderLifecycleTest, ANewModelHoldsTheDefaultThemeAndNoSelection) {
    EXPECT_TRUE(model->entries().empty());
    EXPECT_FALSE(model->selectedName());
    EXPECT_EQ(model->draft(), themebuilder::defaultTheme());
    EXPECT_EQ(model->savedSnapshot(), themebuilder::defaultTheme());
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_FALSE(model->isSelectedActive());
    EXPECT_FALSE(model->isSelectedFallback());
    EXPECT_FALSE(model->isWorking());
    // Constructing the model must not create anything at this path.
    EXPECT_FALSE(fs::exists(kiosk));
}

TEST_F(ThemeBuilderLifecycleTest, NewThemesTakeFreeFolderNamesAndTheDefaultValues) {
    finish(model->refresh());
    finish(model->createNewTheme());
    EXPECT_EQ(storedJson("NewTheme"), themebuilder::defaultTheme().toJson());
    const json entry = indexJson()["themes"][0];
    EXPECT_EQ(entry["name"], "NewTheme");
    EXPECT_EQ(entry["displayName"], "Untitled Theme");
    EXPECT_EQ(model->selectedName(), "NewTheme");
    EXPECT_EQ(model->displayNameDraft(), "Untitled Theme");

    // The first theme already took the folder name, so the second gets a numeric suffix: NewTheme,
    // then NewTheme-2.
    finish(model->createNewTheme());
    EXPECT_EQ(model->selectedName(), "NewTheme-2");
    EXPECT_EQ(indexJson()["themes"].size(), 2u);
    EXPECT_FALSE(model->errorMessage());
}

TEST_F(ThemeBuilderLifecycleTest, DuplicatesComeFromTheStoredTheme) {
    storeAndSelect("Spring", titled("Stored"), "Spring Sale");
    // This edit exists only in the draft. If duplication copied the draft, the title below would
    // be the typed one and not "Stored".
    typeTitle("Typed, not saved");
    finish(model->duplicateSelected());
    EXPECT_EQ(model->selectedName(), "Spring-Copy");
    EXPECT_EQ(model->displayNameDraft(), "Spring Sale Copy");
    EXPECT_EQ(model->draft().welcomeTitle, "Stored");
    EXPECT_EQ(stored("Spring-Copy"), stored("Spring"));

    // Duplicating moved the selection to the copy. Without going back to Spring the next call
    // would copy the copy.
    finish(model->select("Spring"));
    finish(model->duplicateSelected());
    // Spring-Copy is taken, so the folder name gets a number; the display name has none and may
    // occur twice.
    EXPECT_EQ(model->selectedName(), "Spring-Copy-2");
    EXPECT_EQ(model->savedDisplayName(), "Spring Sale Copy");
    EXPECT_FALSE(model->errorMessage());
}

TEST_F(ThemeBuilderLifecycleTest, ADuplicateOfALongNameIsRefusedByTheStore) {
    // 60 letters are accepted as a name, but "-Copy" adds 5 and the store refuses the resulting
    // 65. The refusal must leave the selection and the list of entries as they were.
    const std::string name(60, 'L');
    storeAndSelect(name, titled("Long"));
    finish(model->duplicateSelected());
    EXPECT_EQ(model->errorMessage(),
              "Invalid theme name '" + name + "-Copy'. Use letters, digits, hyphen, or underscore only.");
    EXPECT_EQ(model->selectedName(), name);
    EXPECT_EQ(model->entries().size(), 1u);
}

TEST_F(ThemeBuilderLifecycleTest, RefreshSelectsTheFirstInIndexOrderAndKeepsEditsOfAThemeStillThere) {
    // One package file in the home shows that refresh loads the available packages as well as the
    // themes.
    writeText(home.path() / "Base" / "Packages" / "magnet.xml", R"(<package name="Magnet" plucode="1203"/>)");
    // B is created before A so that index order and alphabetical order differ; selecting B then
    // proves that the index order decides.
    service->createTheme("B", std::nullopt, titled("B"));
    service->createTheme("A", std::nullopt, titled("A"));
    finish(model->refresh());
    EXPECT_EQ(model->selectedName(), "B");
    EXPECT_EQ(model->availablePackages().size(), 1u);

    typeTitle("Edited B");
    // B is still in the index, so the refresh must not replace its unsaved draft with the stored
    // theme.
    finish(model->refresh());
    EXPECT_EQ(model->draft().welcomeTitle, "Edited B");
    EXPECT_TRUE(model->hasUnsavedChanges());

    service->deleteTheme("B");
    std::vector<std::string> selections;
    // Connected only now, so the list holds just the changes caused by the next refresh. The lost
    // selection is announced as empty before A is, and the edits to B go with it.
    QObject::connect(model.get(), &ThemeBuilderViewModel::selectedNameChanged,
                     [&] { selections.push_back(model->selectedName().value_or("<none>")); });
    finish(model->refresh());
    EXPECT_EQ(selections, (std::vector<std::string>{"<none>", "A"}));
    EXPECT_EQ(model->draft().welcomeTitle, "A");
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(ThemeBuilderLifecycleTest, AnUnreadableThemeKeepsTheSelection) {
    storeAndSelect("Good", titled("Good"));
    service->createTheme("Broken", std::nullopt, titled("Broken"));
    json broken = storedJson("Broken");
    // A theme without this key cannot be read, although the file is still valid JSON.
    broken.erase("welcomeSubtitle");
    writeText(folder("Broken") / "theme.json", broken.dump());
    finish(model->select("Broken"));
    ASSERT_TRUE(model->errorMessage());
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(model->errorMessage()->rfind("Failed to read theme data: ", 0), 0u) << *model->errorMessage();
    EXPECT_EQ(model->selectedName(), "Good");
    EXPECT_EQ(model->draft().welcomeTitle, "Good");
}

TEST_F(ThemeBuilderLifecycleTest, AnOvertakenSelectionPublishesNothing) {
    service->createTheme("A", std::nullopt, titled("A"));
    service->createTheme("B", std::nullopt, titled("B"));
    finish(model->refresh());
    held.hold();
    auto first = model->select("B");
    auto second = model->select("A");
    // The later request, for A, completes first. The older one for B completes only after
    // releaseAll, and its late result must not replace A.
    held.releaseLast();
    finish(second);
    held.releaseAll();
    finish(first);
    EXPECT_EQ(model->selectedName(), "A");
    EXPECT_EQ(model->draft().welcomeTitle, "A");
}

TEST_F(ThemeBuilderLifecycleTest, GroupsAreEditedAsPerPackageExclusions) {
    Theme grouped = titled("Grouped");
    grouped.exclusionGroups = std::vector<Theme::Strings>{{"A", "B", "C"}, {"A", "D"}};
    storeAndSelect("Grouped", grouped);
    // Each package excludes those it shares a group with. A is in both groups and gets B and C
    // from the first and D from the second; B and D share no group, so neither lists the other.
    const Theme::ListMap expected{{"A", {"B", "C", "D"}}, {"B", {"A", "C"}}, {"C", {"A", "B"}}, {"D", {"A"}}};
    EXPECT_EQ(model->draft().packageExclusions, expected);
    EXPECT_FALSE(model->draft().exclusionGroups);
    // Turning groups into rules must not count as an edit, or selecting such a theme would already
    // ask for a save.
    EXPECT_FALSE(model->hasUnsavedChanges());

    // After a file change the stored theme comes back with its groups: still shown as rules.
    finish(model->uploadSlotImage(png("logo.png"), ThemeImageSlot::logo));
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(model->draft().packageExclusions, expected);
    EXPECT_FALSE(model->draft().exclusionGroups);
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(model->draft().logoImagePath);
}

TEST_F(ThemeBuilderLifecycleTest, SaveStoresTheNormalisedDraftAndShowsSavedForAWhile) {
    storeAndSelect("Summer", titled("Summer"));
    std::vector<bool> notices;
    QObject::connect(model.get(), &ThemeBuilderViewModel::showSavedToastChanged,
                     [&] { notices.push_back(model->showSavedToast()); });

    Theme edited = model->draft();
    // A has an empty list and is dropped on save, so only B with C is stored.
    edited.packageExclusions = Theme::ListMap{{"A", {}}, {"B", {"C"}}};
    model->setDraft(edited);
    finish(model->save());
    EXPECT_EQ(storedJson("Summer")["packageExclusions"], (json{{"B", {"C"}}}));
    EXPECT_FALSE(model->hasUnsavedChanges());
    // The notice has been switched on once and not yet off; the wait below covers its going away
    // by itself.
    EXPECT_EQ(notices, std::vector<bool>{true});
    ASSERT_TRUE(testing::processEventsUntil([&] { return !model->showSavedToast(); }));

    edited = model->draft();
    // With A as the only entry nothing is left after the empty list is dropped, so the whole key
    // disappears.
    edited.packageExclusions = Theme::ListMap{{"A", {}}};
    model->setDraft(edited);
    finish(model->save());
    EXPECT_FALSE(storedJson("Summer").contains("packageExclusions"));

    ThemeTemplatePair bare;
    ThemeTemplatePair logo;
    logo.withLogo = "Logo.xml";
    ThemeTemplatePair toggledOff = logo;
    toggledOff.showToggle = false;
    // Each row gives the pairs and the switching flag in the draft, then what the file should
    // hold. A pair with no template is dropped and clears a flag of true; a pair with a logo
    // template sets a missing flag to true; the same pair with its toggle off is kept, but the
    // flag is not.
    const struct {
        std::vector<ThemeTemplatePair> pairs;
        std::optional<bool> before;
        json storedPairs;
        json switching;
    } cases[] = {
        {{bare}, true, nullptr, nullptr},
        {{logo}, std::nullopt, json::array({logo.toJson()}), true},
        {{toggledOff}, false, json::array({toggledOff.toJson()}), nullptr},
    };
    for (const auto& testCase : cases) {
        edited = model->draft();
        edited.templatePairs = testCase.pairs;
        edited.templateSwitchingEnabled = testCase.before;
        model->setDraft(edited);
        finish(model->save());
        const json saved = storedJson("Summer");
        // value falls back to a null json, so nullptr in the table accepts a missing key.
        EXPECT_EQ(saved.value("templatePairs", json()), testCase.storedPairs);
        EXPECT_EQ(saved.value("templateSwitchingEnabled", json()), testCase.switching);
    }
}

TEST_F(ThemeBuilderLifecycleTest, ADisplayNameChangeAloneRewritesTheThemeThenTheIndex) {
    storeAndSelect("Fall", titled("Fall"), "Fall");
    // A key the model does not know: a rewrite of theme.json drops it.
    json marked = storedJson("Fall");
    marked["unknownMarker"] = 1;
    writeText(folder("Fall") / "theme.json", marked.dump());
    model->setDisplayNameDraft("Fall Colours");
    EXPECT_TRUE(model->hasUnsavedChanges());
    finish(model->save());
    // The theme itself was not edited, so the vanished marker is the evidence that theme.json was
    // written along with the index.
    EXPECT_FALSE(storedJson("Fall").contains("unknownMarker"));
    EXPECT_EQ(indexJson()["themes"][0]["displayName"], "Fall Colours");
    EXPECT_EQ(model->entries().front().displayName, "Fall Colours");
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(ThemeBuilderLifecycleTest, AFailedSaveStaysUnsavedAndActivationStillHappens) {
    storeAndSelect("Winter", titled("Winter"));
    fs::remove(folder("Winter") / "theme.json");
    // A directory in place of the file makes the write fail without relying on file permissions.
    fs::create_directory(folder("Winter") / "theme.json");
    bool noticeShown = false;
    QObject::connect(model.get(), &ThemeBuilderViewModel::showSavedToastChanged, [&] { noticeShown = true; });
    typeTitle("Edited");
    finish(model->save());
    ASSERT_TRUE(model->errorMessage());
    const std::string failure = *model->errorMessage();
    EXPECT_EQ(failure.rfind("Failed to write theme data: ", 0), 0u) << failure;
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_FALSE(noticeShown);

    // Activation goes through although the edit is still unsaved, and the write failure stays on
    // show instead of being cleared.
    finish(model->activateSelected());
    EXPECT_EQ(indexJson()["activeTheme"], "Winter");
    EXPECT_EQ(model->errorMessage(), failure);
    EXPECT_TRUE(model->isSelectedActive());
    EXPECT_FALSE(noticeShown);
}

TEST_F(ThemeBuilderLifecycleTest, FallbackAndDeletion) {
    service->createTheme("One", std::nullopt, titled("One"));
    service->createTheme("Two", std::nullopt, titled("Two"));
    finish(model->refresh());
    finish(model->setSelectedAsFallback());
    EXPECT_EQ(indexJson()["fallbackTheme"], "One");
    EXPECT_TRUE(model->isSelectedFallback());
    // One is both selected and the fallback, so deleting it must move the selection to Two and
    // leave no fallback name.
    finish(model->deleteSelected());
    EXPECT_FALSE(fs::exists(folder("One")));
    EXPECT_EQ(model->selectedName(), "Two");
    EXPECT_FALSE(model->fallbackName());
    finish(model->setSelectedAsFallback());
    finish(model->clearFallback());
    // Accepts the key being absent as well as null.
    EXPECT_EQ(indexJson().value("fallbackTheme", json()), nullptr);
    EXPECT_FALSE(model->fallbackName());
}

TEST_F(ThemeBuilderLifecycleTest, AModelDeletedMidSaveLetsTheSaveFinish) {
    storeAndSelect("Spring", titled("Spring"));
    typeTitle("Written after the model went");
    held.hold();
    auto saving = model->save();
    // The save is still held when the model is destroyed. The write must complete without it, and
    // processEvents then delivers whatever was posted for the model that is gone.
    model.reset();
    held.releaseAll();
    QCoreApplication::processEvents();
    finish(saving);
    EXPECT_EQ(stored("Spring").welcomeTitle, "Written after the model went");
}

}  // namespace
}  // namespace mevo
