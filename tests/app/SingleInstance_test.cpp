/*
 * Checks the two pure parts of the single-instance scheme: where a home's socket lies, and how a
 * message to the running program is read. No socket is opened; the tests change the environment
 * variable, call the functions and compare.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/SingleInstance.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// Sets XDG_RUNTIME_DIR for one test and puts the value before back.
class RuntimeDirVariable {
public:
    explicit RuntimeDirVariable(const char* value) {
        // Copied at once, because the pointer from getenv may not survive the setenv or unsetenv
        // that follows. An empty optional means the variable was unset, which differs from set but
        // empty.
        if (const char* before = std::getenv("XDG_RUNTIME_DIR")) before_ = before;
        if (value) {
            ::setenv("XDG_RUNTIME_DIR", value, 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }
    ~RuntimeDirVariable() {
        if (before_) {
            ::setenv("XDG_RUNTIME_DIR", before_->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }

private:
    std::optional<std::string> before_;
};

TEST(SingleInstanceTest, EachHomeHasASocketOfItsOwnInTheRuntimeFolder) {
    testing::TempHome first;
    testing::TempHome second;
    {
        RuntimeDirVariable runtime("/run/user/4242");
        const auto path = instanceSocketPath(first.paths());
        EXPECT_EQ(path.parent_path(), "/run/user/4242/zema-kiosk-mevo");
        // The same home spelled with "/./" at its end must give the same socket, or two starts of
        // one home would miss each other.
        EXPECT_EQ(path, instanceSocketPath(AppPaths::underHome(first.path() / "." / "")));
        EXPECT_NE(path, instanceSocketPath(second.paths())) << "parallel homes never meet";
    }
    // Unset, empty and relative values are passed over in favour of the home's cache folder. The
    // cast gives nullptr the type of the other entries, which the braced list needs.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/run"}) {
        RuntimeDirVariable runtime(ignored);
        EXPECT_EQ(instanceSocketPath(first.paths()).parent_path(), first.paths().cacheDirectory() / "run")
            << (ignored ? ignored : "(unset)");
    }
}

TEST(SingleInstanceTest, MessagesAreAWindowRequestOrOneLink) {
    struct Case {
        std::string message;
        InstanceMessage::Kind kind;
        std::string link;
    };
    // Words match exactly and by case, so "Front" and "front " are unknown. A link is what follows
    // the first space: "open a b" gives "a b", while "open " leaves nothing and is unknown.
    const Case cases[] = {
        {"front", InstanceMessage::Kind::front, ""},
        {openLinkMessage("kiosk-mevo://payment?ref=R"), InstanceMessage::Kind::openLink, "kiosk-mevo://payment?ref=R"},
        {"open a b", InstanceMessage::Kind::openLink, "a b"},
        {"open ", InstanceMessage::Kind::unknown, ""},
        {"Front", InstanceMessage::Kind::unknown, ""},
        {"front ", InstanceMessage::Kind::unknown, ""},
        {"openx", InstanceMessage::Kind::unknown, ""},
    };
    for (const auto& check : cases) {
        const auto parsed = parseInstanceMessage(check.message);
        EXPECT_EQ(parsed.kind, check.kind) << check.message;
        EXPECT_EQ(parsed.link, check.link) << check.message;
    }
}

}  // namespace
}  // namespace mevo
