/*
 * Checks how DesktopActions hands files, folders, links and text to the desktop, with a fake link
 * opener and a fake file manager recording what reaches them. Each open or reveal call passes a
 * caller object and a failure callback. Failures come back through the event loop, so the tests
 * call settle before they look at the failures list. Reveal tries the file manager first and turns
 * to the opener only when that gives no answer, which is why both fakes are inspected together.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/FakeLinkOpener.h"
#include "ui/common/DesktopActions.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

// A file manager that answers as told and records what it was asked to show.
struct DesktopActionsRevealer {
    // Passed straight to the completion callback: true means the file manager showed the item,
    // false sends reveal to its fallback.
    bool answers = true;
    std::vector<QString> shown;

    DesktopActions::ItemRevealer seam() {
        // The answer is given inside the call itself, and the function holds a pointer to this
        // struct, which must outlive the DesktopActions using it.
        return [this](const QString& path, std::function<void(bool)> done) {
            shown.push_back(path);
            done(answers);
        };
    }
};

class DesktopActionsTest : public ::testing::Test {
protected:
    testing::TestApplication app;
    // Shared with the actions object, so a test can change how the opener behaves after the
    // actions have been built.
    std::shared_ptr<testing::FakeLinkOpener> opener = std::make_shared<testing::FakeLinkOpener>();
    DesktopActionsRevealer fileManager;
    // Members are initialised in declaration order, so this has to stay below the opener and the
    // file manager it is built from.
    DesktopActions actions{opener, fileManager.seam()};
    QObject caller;
    std::vector<QString> failures;

    DesktopActions::Failure recordFailure() {
        return [this](const QString& reason) { failures.push_back(reason); };
    }
    // Failures arrive queued; one round of the event loop delivers them.
    void settle() { QCoreApplication::processEvents(); }
};

TEST_F(DesktopActionsTest, FilesFoldersAndLinksReachTheOpenerAsFileUrls) {
    actions.openFile("/var/log/mevo/mevo_2026-12-17.log", &caller, recordFailure());
    actions.openFolder("/home/staff/Photos with space", &caller, recordFailure());
    actions.openUrl(QUrl("https://example.com/help?a=1"), &caller, recordFailure());
    settle();

    // Local paths gain the file scheme and percent encoding, so "Photos with space" becomes
    // "Photos%20with%20space", while a web link passes through with its query unchanged.
    EXPECT_EQ(opener->links(), (std::vector<std::string>{"file:///var/log/mevo/mevo_2026-12-17.log",
                                                         "file:///home/staff/Photos%20with%20space",
                                                         "https://example.com/help?a=1"}));
    EXPECT_TRUE(failures.empty());
}

TEST_F(DesktopActionsTest, AnOpenerThatCannotStartOrEndsInFailureIsReportedWithItsText) {
    // Each case sets one of the two optionals: the opener either refuses at once or starts and
    // fails afterwards. Both have to reach the caller in the same way.
    struct Case {
        const char* name;
        std::optional<std::string> cannotStart;
        std::optional<std::string> failLater;
        const char* reported;
    };
    const std::vector<Case> cases{
        {"cannot start", "xdg-open could not start: No such file or directory", std::nullopt,
         "xdg-open could not start: No such file or directory"},
        {"ends in failure", std::nullopt, "xdg-open exited with status 3", "xdg-open exited with status 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        // Both settings are assigned on every round, so the empty one replaces what the previous
        // case had set.
        opener->cannotStart(c.cannotStart);
        opener->failLater(c.failLater);
        actions.openFolder("/tmp/logs", &caller, recordFailure());
        EXPECT_TRUE(failures.empty()) << "reported on the UI thread's next turn, never inside the call";
        settle();
        EXPECT_EQ(failures, std::vector<QString>{c.reported});
    }
}

TEST_F(DesktopActionsTest, AFailureIsDroppedWhenTheCallerHasGone) {
    opener->failLater("xdg-open exited with status 4");
    bool reported = false;
    {
        QObject shortLived;
        // The flag lives outside the block because the callback refers to it and the check comes
        // after the caller is destroyed. The failure is only delivered by the settle below, when
        // there is no longer a caller to receive it.
        actions.openFile("/tmp/a.log", &shortLived, [&reported](const QString&) { reported = true; });
    }
    settle();
    EXPECT_FALSE(reported);
}

TEST_F(DesktopActionsTest, WithoutAnOpenerEveryOpenFails) {
    DesktopActions bare(nullptr, fileManager.seam());
    bare.openFile("/tmp/a.log", &caller, recordFailure());
    settle();
    // Only the number of failures is fixed here, not the wording.
    ASSERT_EQ(failures.size(), 1u);
}

TEST_F(DesktopActionsTest, RevealAsksTheFileManagerAndOpensTheFolderOnlyWhenNobodyAnswers) {
    actions.reveal("/srv/photos/IMG_1.jpg", &caller, recordFailure());
    settle();
    EXPECT_EQ(fileManager.shown, std::vector<QString>{"/srv/photos/IMG_1.jpg"});
    // An answered reveal must leave the opener untouched, otherwise the user would get two
    // windows.
    EXPECT_TRUE(opener->links().empty());

    fileManager.answers = false;
    opener->failLater("xdg-open exited with status 2");
    actions.reveal("/srv/photos/IMG_2.jpg", &caller, recordFailure());
    settle();
    EXPECT_EQ(opener->links(), std::vector<std::string>{"file:///srv/photos"});
    EXPECT_EQ(failures, std::vector<QString>{"xdg-open exited with status 2"});
}

TEST_F(DesktopActionsTest, RevealWithoutAFileManagerOnTheBusFallsBackToTheFolder) {
    // The session's own bus, if any, has no file manager in a test run; none at all is the
    // same answer.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mevo-test-bus");
    // Built without a revealer, so the default one is used, and only after the bus address has
    // been changed.
    DesktopActions onBus(opener);
    onBus.reveal("/srv/photos/IMG_3.jpg", &caller, recordFailure());
    // The fallback depends on the outcome of a bus call, so the test waits for the link instead of
    // settling once.
    EXPECT_TRUE(testing::processEventsUntil([this] { return !opener->links().empty(); }));
    EXPECT_EQ(opener->links(), std::vector<std::string>{"file:///srv/photos"});
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(DesktopActionsTest, CopyPutsPlainTextOnTheClipboard) {
    actions.copyToClipboard("Zema line one\nline two");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Zema line one\nline two");
}

}  // namespace
}  // namespace mevo
