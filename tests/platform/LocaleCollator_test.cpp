/*
 * Compares and sorts names with LocaleCollator under several ICU default locales. The default
 * belongs to the whole process, so it is set before the collator is built. The case with no locale
 * in the environment needs a fresh process: the last test starts this same program again with a
 * changed environment and a filter, and the child registers the one extra test that the filter
 * selects. The parent then checks both the exit status and the child's JSON report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>
#include <unicode/locid.h>

#include "platform/LocaleCollator.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

void useLocale(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
}

TEST(LocaleCollatorTest, IgnoresCaseButNotLetters) {
    useLocale("en_US");
    const LocaleCollator collator;
    EXPECT_EQ(collator.compare("banner", "Banner"), 0);
    EXPECT_TRUE(collator.less("apple", "Banner"));
    EXPECT_TRUE(collator.less("Apple", "banner"));
    EXPECT_TRUE(collator.less("0042", "Apple"));
    EXPECT_FALSE(collator.less("Zebra", "magnet"));
    EXPECT_NE(collator.compare("resume", "résumé"), 0);  // accents still count
}

TEST(LocaleCollatorTest, FollowsTheCurrentLocalesAlphabet) {
    useLocale("sv_SE");
    const LocaleCollator swedish;
    EXPECT_TRUE(swedish.less("Zebra", "Ärm"));  // Ä follows Z in Swedish
    useLocale("en_US");
    const LocaleCollator english;
    EXPECT_TRUE(english.less("Ärm", "Zebra"));
}

TEST(LocaleCollatorTest, PosixLocaleSortsCaseBlind) {
    useLocale("en_US_POSIX");
    const LocaleCollator collator;
    std::vector<std::string> names{"carol", "Bob", "alice"};
    std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return collator.less(a, b); });
    // Plain byte order would put Bob first, as capital letters come before small ones.
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "Bob", "carol"}));
    EXPECT_EQ(collator.compare("bob", "Bob"), 0);
    // Puts the default back for the tests that follow in this process.
    useLocale("en_US");
}

// Runs only in the child started by the test below, whose environment names no locale at all,
// so ICU picks its default the way a system service's process does. It is registered there
// alone: the test list CTest reads never holds it.
void sortsCaseBlindWithoutLang() {
    const LocaleCollator collator;
    std::vector<std::string> names{"carol", "Bob", "alice"};
    std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return collator.less(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "Bob", "carol"}));
    EXPECT_EQ(collator.compare("bob", "Bob"), 0);
}

class CollatorChildTest : public ::testing::Test {
public:
    void TestBody() override { sortsCaseBlindWithoutLang(); }
};

// Evaluated during static initialization, so the test is registered before the run begins. Without
// the variable getenv gives null and RegisterTest is not reached.
[[maybe_unused]] const bool kChildRegistered =
    std::getenv("MEVO_COLLATOR_CHILD") &&
    ::testing::RegisterTest("LocaleCollatorWithoutLangTest", "SortsCaseBlind", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new CollatorChildTest; });

TEST(LocaleCollatorTest, SortsCaseBlindWithLangUnset) {
    std::vector<std::string> environment{"MEVO_COLLATOR_CHILD=1"};
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Inherited locale settings are left out; the rest of the environment is passed on as it
        // is.
        if (text.starts_with("LANG=") || text.starts_with("LANGUAGE=") || text.starts_with("LC_")) continue;
        environment.push_back(text);
    }
    std::vector<char*> envp;
    // Pointers into the strings, taken only once environment is complete: growing the vector could
    // move the strings and leave the pointers dangling.
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    // Selects only the child's test, so the child does not start a child of its own.
    std::string filter = "--gtest_filter=LocaleCollatorWithoutLangTest.*";
    const testing::TempHome scratch;
    const auto reportFile = scratch.path() / "child.json";
    std::string report = "--gtest_output=json:" + reportFile.string();
    char* argv[] = {self.data(), filter.data(), report.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the collator sorted case-sensitively without LANG";
    // A child that ran nothing would pass as well.
    std::ifstream written(reportFile);
    // With false as the last argument, a missing or broken report gives a discarded value instead
    // of an exception, and the check below catches it.
    const auto summary = nlohmann::json::parse(written, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << "the child wrote no report";
    EXPECT_EQ(summary.value("tests", 0), 1);
}

}  // namespace
}  // namespace mevo
