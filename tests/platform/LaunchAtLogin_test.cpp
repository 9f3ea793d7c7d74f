/*
 * Turns launch at login on and off inside a temporary home and reads back the autostart entry that
 * results. enable and disable answer with an error text or nothing, so ASSERT_FALSE on them means
 * success. execLine cuts the Exec value from the file as raw text, with its quotes and escapes
 * still in place.
 */
#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/LaunchAtLogin.h"
#include "support/TempHome.h"

namespace mevo {
namespace launch_at_login_test {

namespace entry = launch_at_login;

std::string execLine(const std::filesystem::path& file) {
    const auto text = readFile(file).value_or("");
    const auto start = text.find("\nExec=");
    if (start == std::string::npos) return {};
    // start is itself a newline, so the search begins one further on. The value begins six
    // characters after start, past the newline and Exec=.
    const auto end = text.find('\n', start + 1);
    return text.substr(start + 6, end - start - 6);
}

TEST(LaunchAtLoginTest, EnableWritesTheEntryAndDisableRemovesIt) {
    testing::TempHome home;
    const auto program = entry::runningProgram();
    ASSERT_TRUE(program.is_absolute());
    ASSERT_FALSE(entry::enable(home.paths(), program));
    EXPECT_TRUE(entry::isEnabled(home.paths()));
    EXPECT_EQ(execLine(entry::autostartFile(home.paths())), program.string());
    const auto text = readFile(entry::autostartFile(home.paths())).value_or("");
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\n"));
    EXPECT_EQ(text.find("%u"), std::string::npos);

    ASSERT_FALSE(entry::disable(home.paths()));
    EXPECT_FALSE(std::filesystem::exists(entry::autostartFile(home.paths())));
    EXPECT_FALSE(entry::disable(home.paths())) << "nothing to remove is no error";
}

TEST(LaunchAtLoginTest, AProgramPathWithReservedCharactersIsQuoted) {
    testing::TempHome home;
    struct Case {
        const char* program;
        const char* exec;
    };
    // A space needs only the quotes. A dollar sign is escaped once for the quoted argument, and
    // that backslash once more for the file's string value, so two stand in the file. A percent
    // sign is doubled since a single one starts a field code.
    for (const auto& c : {Case{"/opt/Mevo App/mevo", "\"/opt/Mevo App/mevo\""},
                          Case{"/opt/a$b/mevo", "\"/opt/a\\\\$b/mevo\""},
                          Case{"/opt/100%/mevo", "\"/opt/100%%/mevo\""}}) {
        ASSERT_FALSE(entry::enable(home.paths(), c.program));
        EXPECT_EQ(execLine(entry::autostartFile(home.paths())), c.exec) << c.program;
    }
}

TEST(LaunchAtLoginTest, AFolderThatCannotBeMadeIsReported) {
    testing::TempHome home;
    // A file where the folder belongs refuses even a user whose rights ignore modes.
    const auto folder = entry::autostartFile(home.paths()).parent_path();
    // Only the parent is made, so that the folder's own name is free for the file.
    std::filesystem::create_directories(folder.parent_path());
    ASSERT_FALSE(writeFileAtomically(folder, "not a folder"));
    const auto error = entry::enable(home.paths(), "/usr/bin/mevo");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("autostart"), std::string::npos) << *error;
    EXPECT_FALSE(entry::isEnabled(home.paths()));
}

}  // namespace launch_at_login_test
}  // namespace mevo
