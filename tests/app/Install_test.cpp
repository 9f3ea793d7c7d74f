/*
 * Installs the finished build into a temporary staging folder with cmake and inspects the result:
 * both programs, the desktop entry, the icons and the systemd units. DESTDIR decides where the
 * files land, while the prefix decides which paths are written inside them. So files are looked up
 * below the staging folder, but their text must name /usr/local.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "support/BuildPaths.h"
#include "support/RunTool.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// Width and height from a PNG's header chunk.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& bytes) {
    // 24 bytes reach just past the height: 8 of signature, 8 of chunk length and type, then two
    // 4-byte numbers. Anything shorter or without the PNG mark gives 0 by 0, which matches none of
    // the icon sizes.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto at = [&](std::size_t offset) {
        std::uint32_t value = 0;
        // The numbers are stored with the highest byte first: 00 00 01 00 becomes 256. The cast to
        // unsigned char keeps bytes from 0x80 up from being sign-extended and spoiling the higher
        // bits.
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
        return value;
    };
    return {at(16), at(20)};
}

// As a packager would: `cmake --install` of this build into a staging folder, prefix
// /usr/local, then every file an admin and the desktop look for.
TEST(InstallTest, StagingInstallHoldsTheProgramEntryIconsAndUnits) {
    testing::TempHome staging;
    // The program sits in the root of the build folder, which is what cmake --install needs to be
    // given.
    const auto buildFolder = std::filesystem::path(testing::programPath()).parent_path();
    const auto install = testing::runTool({"cmake", "--install", buildFolder.string(), "--prefix", "/usr/local"},
                                          {{"DESTDIR", staging.path().string()}});
    ASSERT_EQ(install.exitCode, 0) << install.output;
    const auto prefix = staging.path() / "usr/local";

    // The headless run hands itself to the server program, so both sit in one folder.
    for (const char* name : {"bin/mevo", "bin/mevo-server"}) {
        struct stat program {};
        ASSERT_EQ(::stat((prefix / name).c_str(), &program), 0) << name;
        EXPECT_TRUE(program.st_mode & S_IXUSR) << name;
    }

    const auto entry = prefix / "share/applications/com.corvanta.zema-kiosk-mevo.desktop";
    const auto entryText = readFile(entry).value_or("");
    // The newlines on both sides make this a match of the whole line.
    EXPECT_NE(entryText.find("\nExec=/usr/local/bin/mevo %u\n"), std::string::npos) << entryText;
    EXPECT_NE(entryText.find("\nMimeType=x-scheme-handler/kiosk-mevo;\n"), std::string::npos) << entryText;
    EXPECT_NE(entryText.find("\nIcon=com.corvanta.zema-kiosk-mevo\n"), std::string::npos) << entryText;
    const auto validation = testing::runTool({"desktop-file-validate", entry.string()});
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    // The validator can exit with 0 and still print hints, so the exit code alone would not show
    // them.
    EXPECT_EQ(validation.output, "");  // not even a hint

    const auto icons = prefix / "share/icons/hicolor";
    const auto svg = readFile(icons / "scalable/apps/com.corvanta.zema-kiosk-mevo.svg").value_or("");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    for (const std::uint32_t size : {16u, 22u, 24u, 32u, 48u, 64u, 128u, 256u}) {
        const auto folder = std::to_string(size) + "x" + std::to_string(size);
        // A missing icon reads as empty text, so it fails the size check with its folder named.
        const auto png = readFile(icons / folder / "apps/com.corvanta.zema-kiosk-mevo.png").value_or("");
        EXPECT_EQ(pngSize(png), std::make_pair(size, size)) << folder;
    }

    struct Unit {
        const char* path;
        std::vector<std::string> lines;
    };
    // Expected in both units; the lines listed per unit below are added to these.
    const std::vector<std::string> common = {"Type=notify", "ExecStart=/usr/local/bin/mevo --headless",
                                             "Restart=on-failure"};
    const Unit units[] = {
        {"lib/systemd/user/zema-kiosk-mevo.service", {"WantedBy=default.target"}},
        {"lib/systemd/system/zema-kiosk-mevo.service",
         {"User=mevo", "ProtectSystem=full", "NoNewPrivileges=yes", "PrivateTmp=yes", "LimitNOFILE=65536",
          "WantedBy=multi-user.target"}},
    };
    for (const auto& unit : units) {
        const auto text = readFile(prefix / unit.path).value_or("");
        ASSERT_FALSE(text.empty()) << unit.path;
        auto lines = common;
        lines.insert(lines.end(), unit.lines.begin(), unit.lines.end());
        // Matching from newline to newline rejects partial hits: "Restart=on-failure" is not
        // satisfied by a commented-out "#Restart=on-failure".
        for (const auto& line : lines) EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << unit.path << ": " << line;
    }
}

}  // namespace
}  // namespace mevo
