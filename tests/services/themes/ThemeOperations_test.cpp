/*
 * Exercises the theme store through its public operations and checks what each one leaves behind:
 * files in the theme folders, the index, and the calls the activation hook received. The fixture
 * is built anew for each test, so every test starts with an empty store over its own temporary
 * folder. Refusals are checked by the exact text or the prefix of the thrown error, which errorOf
 * turns into a string, and many tests then read back the state to show that nothing moved. The
 * hook counts matter as much as the index, because the hook must hear about changes of the active
 * theme and not about repeated requests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "models/ThemeJson.h"
#include "services/themes/ThemeTestSupport.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

// GoogleTest turns each test body into a subclass of this class, so protected inheritance is
// enough for the bodies to use store, clock, root and the helpers directly.
class ThemeOperationsTest : public ::testing::Test, protected testing::ThemeStoreFixture {
protected:
    // The result refers into the index passed in, so it is valid only as long as that index.
    // Callers that pass the result of currentIndex() directly must copy it within the same
    // statement.
    const ThemeEntry& entry(const ThemeIndex& index, const std::string& name) {
        const auto found = std::find_if(index.themes.begin(), index.themes.end(),
                                        [&](const ThemeEntry& e) { return e.name == name; });
        // An uncaught exception fails the running test, so a missing entry ends it here with its
        // name instead of dereferencing end().
        if (found == index.themes.end()) throw std::runtime_error("no entry " + name);
        return *found;
    }
};

TEST_F(ThemeOperationsTest, PublishingStoresTheBytesAsSentAndKeepsTheCreationDate) {
    const std::string sent = testing::kioskThemeText();
    testing::LogCapture log;
    store->publishFromKiosk("Spring", std::nullopt, sent, false);
    EXPECT_EQ(readText(store->themeFolder("Spring") / "theme.json"), sent);
    // Taken as a copy, so it stays a snapshot of the state before the second publish.
    const ThemeEntry first = entry(store->currentIndex(), "Spring");
    EXPECT_EQ(first.displayName, "Spring");
    EXPECT_EQ(log.count("THEME published from kiosk: Spring"), 1);

    // Without this step both publishes would carry the same time, and a creation date that was
    // wrongly renewed could not be told from one that was kept.
    clock->advance(std::chrono::hours(1));
    store->publishFromKiosk("Spring", "Spring Look", sent, false);
    const ThemeEntry second = entry(store->currentIndex(), "Spring");
    EXPECT_EQ(second.displayName, "Spring Look");
    EXPECT_EQ(second.createdAt, first.createdAt);
    EXPECT_EQ(second.modifiedAt, first.modifiedAt + std::chrono::hours(1));
    // The last argument was false both times, so publishing must not have announced an activation.
    EXPECT_TRUE(hookCalls().empty());
}

// A missing key and an empty list mean different things: the first keeps the stored packages, the
// second clears them.
TEST_F(ThemeOperationsTest, ABodyWithoutOnlinePackagesKeepsTheStoredList) {
    store->publishFromKiosk("Spring", std::nullopt, testing::kioskThemeText(R"(,"onlinePackagePlus":["ONL"])"), false);
    const std::string withoutKey = testing::kioskThemeText();
    store->publishFromKiosk("Spring", std::nullopt, withoutKey, false);
    const Theme kept = store->loadTheme("Spring");
    EXPECT_EQ(kept.onlinePackagePlus, (std::vector<std::string>{"ONL"}));
    // The stored text is no longer what was sent, since the list was merged in. The expected text
    // comes from the same merge function, fed an old document with nothing but the list, so no
    // other old member may influence the result.
    EXPECT_EQ(readText(store->themeFolder("Spring") / "theme.json"), carryOverOnlinePackagePlus(withoutKey, R"({"onlinePackagePlus":["ONL"]})"));

    // Here the key is present, so nothing is carried over and the bytes are stored exactly as
    // sent.
    const std::string emptyList = testing::kioskThemeText(R"(,"onlinePackagePlus":[])");
    store->publishFromKiosk("Spring", std::nullopt, emptyList, false);
    EXPECT_EQ(readText(store->themeFolder("Spring") / "theme.json"), emptyList);
}

TEST_F(ThemeOperationsTest, BodiesThatAreNoThemeAreRefusedAndChangeNothing) {
    const std::string original = testing::kioskThemeText();
    store->publishFromKiosk("Spring", std::nullopt, original, false);
    const ThemeIndex before = store->currentIndex();
    // Four ways to fail: no JSON at all, JSON that is not an object, an object lacking required
    // members, and balanced brackets nested 100000 deep. The last one must end in an ordinary
    // error too, where a reader recursing once per level could run out of stack.
    const std::vector<std::string> bodies{
        "not json", "[]", R"({"secondary":"#2"})",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const auto& body : bodies) {
        // The new display name and the activation flag are there to expose partial work: had
        // either been applied before the body was checked, the index or the hook calls below would
        // differ.
        const std::string text = errorOf([&] { store->publishFromKiosk("Spring", "Other", body, true); });
        EXPECT_TRUE(text.starts_with("Failed to read theme data: ")) << text;
    }
    EXPECT_EQ(readText(store->themeFolder("Spring") / "theme.json"), original);
    EXPECT_EQ(store->currentIndex(), before);
    EXPECT_TRUE(hookCalls().empty());
}

TEST_F(ThemeOperationsTest, InvalidNamesWriteNothing) {
    // Control characters are shown escaped, so a NUL cannot cut the text short.
    const std::vector<std::pair<std::string, std::string>> names{{"Spring Sale", "Spring Sale"},
                                                                 {std::string(65, 'a'), std::string(65, 'a')},
                                                                 {"abc\t", "abc\\t"},
                                                                 {std::string("ab\0cd", 5), "ab\\x00cd"}};
    // The 65 letters are all permitted characters, so that name is refused for its length alone.
    // The NUL case passes an explicit length of 5, because a string built from the bare literal
    // would end after "ab".
    for (const auto& [name, shown] : names) {
        EXPECT_EQ(errorOf([&] { store->publishFromKiosk(name, std::nullopt, testing::kioskThemeText(), false); }),
                  "Invalid theme name '" + shown + "'. Use letters, digits, hyphen, or underscore only.");
        // Assets go through the same name check as themes, with the same message and without a
        // write prefix.
        EXPECT_EQ(errorOf([&] { store->writeAsset(name, "logo.png", "PNG"); }),
                  "Invalid theme name '" + shown + "'. Use letters, digits, hyphen, or underscore only.");
    }
    // A Themes folder that is absent and one that is empty both pass; only something inside it
    // would show a write.
    EXPECT_FALSE(fs::exists(root / "Themes") && !fs::is_empty(root / "Themes"));
}

TEST_F(ThemeOperationsTest, PublishingWithActivationActivatesOnce) {
    testing::LogCapture log;
    store->publishFromKiosk("Spring", std::nullopt, testing::kioskThemeText(), true);
    EXPECT_EQ(store->currentIndex().activeTheme, "Spring");
    store->publishFromKiosk("Spring", std::nullopt, testing::kioskThemeText(), true);
    // The log counts publishes, so it has two lines, while the hook counts changes and hears only
    // the first: on the second publish Spring is already active.
    EXPECT_EQ(log.count("THEME published from kiosk: Spring (activating)"), 2);
    EXPECT_EQ(hookCalls(), (std::vector<std::optional<std::string>>{"Spring"}));
}

TEST_F(ThemeOperationsTest, AssetsAreStoredOnlyUnderPlainFileNames) {
    // The length given for the name with a NUL keeps that byte inside the string. "..png" has no
    // separator and is refused all the same, so the rule is stricter than a search for slashes.
    for (const std::string& file :
         std::vector<std::string>{"../x.png", "a/b.png", std::string("x\0.png", 5), ".", "", "x\n.png", "..png"}) {
        EXPECT_EQ(errorOf([&] { store->writeAsset("Spring", file, "PNG"); }),
                  "Failed to write theme data: Invalid asset filename")
            << file;
    }
    // The file name has to be checked before the theme folder is created, or a refused asset would
    // leave an empty folder behind.
    EXPECT_FALSE(fs::exists(store->themeFolder("Spring")));
    EXPECT_FALSE(fs::exists(root / "x.png"));

    store->writeAsset("Spring", "logo.png", "PNG");
    // Writing an existing name again replaces its content rather than failing, unlike creating a
    // theme twice.
    store->writeAsset("Spring", "logo.png", "PNG2");
    EXPECT_EQ(readText(store->themeFolder("Spring") / "logo.png"), "PNG2");
    EXPECT_TRUE(store->currentIndex().themes.empty());  // assets may come before their theme
}

TEST_F(ThemeOperationsTest, ActiveAndFallbackChangesAndRefusals) {
    // This theme makes the duplicate refusal possible and shows that the "not found" answers below
    // concern the name, not an empty index.
    store->createTheme("Spring", std::nullopt, testing::plainTheme());
    EXPECT_EQ(errorOf([&] { store->createTheme("Spring", "Again", testing::plainTheme()); }),
              "A theme named 'Spring' already exists.");
    EXPECT_EQ(errorOf([&] { store->setActiveTheme("Nope"); }), "Theme 'Nope' not found.");
    EXPECT_EQ(errorOf([&] { store->setFallbackTheme("Nope"); }), "Theme 'Nope' not found.");
    EXPECT_EQ(errorOf([&] { store->saveTheme(testing::plainTheme(), "Nope"); }), "Theme 'Nope' not found.");
    EXPECT_EQ(errorOf([&] { store->setDisplayName("Nope", "x"); }), "Theme 'Nope' not found.");
    EXPECT_EQ(errorOf([&] { store->deleteTheme("Nope"); }), "Theme 'Nope' not found.");

    store->setActiveTheme(std::nullopt);  // nothing active: nothing to clear
    store->setActiveTheme("Spring");
    store->setActiveTheme("Spring");
    store->setActiveTheme(std::nullopt);
    // Four requests make two announcements. Clearing when nothing is active and activating Spring
    // a second time change nothing, which leaves Spring and then the empty value.
    EXPECT_EQ(hookCalls(), (std::vector<std::optional<std::string>>{"Spring", std::nullopt}));

    store->setFallbackTheme("Spring");
    EXPECT_EQ(store->currentIndex().fallbackTheme, "Spring");
    EXPECT_EQ(hookCalls().size(), 2u);  // the fallback is no announcement
}

TEST_F(ThemeOperationsTest, DeletingTheActiveThemeClearsItAndTellsTheHookOnce) {
    store->createTheme("Spring", std::nullopt, testing::plainTheme());
    store->createTheme("Winter", std::nullopt, testing::plainTheme());
    store->setActiveTheme("Spring");
    store->setFallbackTheme("Spring");
    // Start and end are the same instant, which the store accepts because only an end before the
    // start is refused. The entries exist to show that deleting a theme takes its schedule along.
    store->addScheduleEntry({"6F1C0000-0000-4000-8000-000000000001", "Spring", clock->now(), clock->now(), false});
    store->addScheduleEntry({"6F1C0000-0000-4000-8000-000000000002", "Winter", clock->now(), clock->now(), false});

    // Winter is not active, so its deletion must stay silent and the hook still knows only Spring.
    store->deleteTheme("Winter");
    EXPECT_EQ(hookCalls(), (std::vector<std::optional<std::string>>{"Spring"}));
    store->deleteTheme("Spring");
    EXPECT_EQ(hookCalls(), (std::vector<std::optional<std::string>>{"Spring", std::nullopt}));
    // Spring was active, fallback and scheduled at once. Each of these references has to go with
    // the theme, or the index would name a theme that no longer exists.
    const ThemeIndex index = store->currentIndex();
    EXPECT_TRUE(index.themes.empty());
    EXPECT_FALSE(index.activeTheme);
    EXPECT_FALSE(index.fallbackTheme);
    EXPECT_TRUE(index.schedule.empty());
    EXPECT_FALSE(fs::exists(store->themeFolder("Spring")));
}

TEST_F(ThemeOperationsTest, LoadingAThemeWhoseFileWentIsNotFound) {
    store->createTheme("Spring", std::nullopt, testing::plainTheme());
    // Removed behind the store's back, so the theme was created normally and only its file is
    // gone. That gives the same answer as an unknown name, while a file that exists but holds no
    // theme, as below, is a read error.
    fs::remove(store->themeFolder("Spring") / "theme.json");
    EXPECT_EQ(errorOf([&] { store->loadTheme("Spring"); }), "Theme 'Spring' not found.");
    writeText(store->themeFolder("Spring") / "theme.json", "{}");
    EXPECT_TRUE(errorOf([&] { store->loadTheme("Spring"); }).starts_with("Failed to read theme data: "));
}

// The hook writes what it is told into a setting; whatever order the activations race in,
// the setting must end on what the index says.
TEST_F(ThemeOperationsTest, ConcurrentActivationsLeaveTheHookOnTheIndexValue) {
    store->createTheme("Spring", std::nullopt, testing::plainTheme());
    store->createTheme("Winter", std::nullopt, testing::plainTheme());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop variable changes while earlier threads are still
        // running.
        threads.emplace_back([this, t] {
            // The parity makes threads disagree in every round: in round 0 thread 0 asks for
            // Winter and thread 1 for Spring, and each thread switches in the next round. That
            // gives 200 requests competing for the two values.
            for (int round = 0; round < 25; ++round) store->setActiveTheme((t + round) % 2 ? "Spring" : "Winter");
        });
    }
    for (auto& thread : threads) thread.join();
    const auto calls = hookCalls();
    // Must stop the test when the list is empty, since back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    // If the hook were told outside the order in which the index changed, a late call could leave
    // it on a value already replaced.
    EXPECT_EQ(calls.back(), store->currentIndex().activeTheme);
    // The index file is parsed afresh, so memory, disk and hook all have to agree on the last
    // activation.
    EXPECT_EQ(ThemeIndex::fromJson(nlohmann::json::parse(readText(store->indexFile()))).activeTheme, calls.back());
}

}  // namespace
}  // namespace mevo
