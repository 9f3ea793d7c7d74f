/*
 * Drives a StatusView built on a desktop fixture and checks the text of its rows, its clipboard
 * report and the links it hands to the opener. Each test calls open() first, since the fixture and
 * the view do not exist before it. State then reaches the page by two routes: change() posts an
 * AppState edit and waits for its visible effect, while redrawn() asks for a fresh draw after
 * settings or credentials were altered directly. Rows are read back through object names and
 * dynamic properties, so the checks do not depend on layout.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/AppController.h"
#include "platform/Log.h"
#include "platform/Version.h"
#include "server/ServiceSet.h"
#include "services/credentials/CredentialManager.h"
#include "state/AppSettings.h"
#include "support/FakeLinkOpener.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/DesktopActions.h"
#include "ui/pane/PaneContext.h"
#include "ui/status/StatusView.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"

namespace mevo {
namespace status_view_test {

using nlohmann::json;
using std::chrono::seconds;
using Rows = std::vector<std::pair<QString, QString>>;

// 26 characters: the prefix QK, twenty in the middle that the page must hide, and the last four,
// MNPQ, that it may show.
constexpr const char* kStationCode = "QK0123456789ABCDEFGHJKMNPQ";

class StatusViewTest : public ::testing::Test {
protected:
    // Default settings but for the server staying stopped (neither started at launch nor by
    // the watcher) and the port the fixture picks.
    void open(json settings = json::object()) {
        // Written after the caller's values, so a test cannot switch either on through `settings`;
        // the "Off" rows in the defaults test rest on this.
        settings["autoStartOnLaunch"] = false;
        settings["keepAlive"] = false;
        desktop = std::make_unique<testing::DesktopFixture>(std::move(settings));
        auto context = PaneContext::from(desktop->context());
        // Both pointers are replaced before the view is built from the context, so links and
        // messages end up in the fakes the tests inspect.
        context.desktop = &desktop_;
        context.dialogs = &dialogs;
        view = std::make_unique<StatusView>(context);
        view->resize(800, 900);
        view->show();
        ASSERT_TRUE(testing::processEventsUntil([this] { return view->shownSettings().has_value(); }));
    }
    // Runs `change` on the main loop, then waits for the page drawn after it.
    void change(std::function<void(AppState&)> edit, const std::function<bool()>& settled) {
        // The edit is queued, not run here, so `settled` must be false beforehand; a condition
        // that already holds would end the wait before the edit has shown.
        desktop->model().post(std::move(edit));
        ASSERT_TRUE(testing::processEventsUntil(settled));
    }
    // For changes made outside AppState. The connection comes before refresh() so that a signal
    // sent during that call still counts, and it is cut at the end because the slot writes to a
    // local variable.
    void redrawn() {
        bool drawn = false;
        const auto connection = QObject::connect(view.get(), &StatusView::drawn, [&drawn] { drawn = true; });
        view->refresh();
        ASSERT_TRUE(testing::processEventsUntil([&] { return drawn; }));
        QObject::disconnect(connection);
    }
    // The rows of one section, or of the whole page.
    Rows rows(const QString& section = {}) {
        // Keeps the order in which findChildren meets the rows, and keeps leading spaces in
        // labels, so comparing whole lists checks order and indentation too.
        Rows out;
        for (auto* row : view->findChildren<QWidget*>("statusRow")) {
            if (!section.isEmpty() && row->property("statusSection").toString() != section) continue;
            out.emplace_back(row->property("statusLabel").toString(), row->property("statusValue").toString());
        }
        return out;
    }
    // The first match wins, and labels can repeat: "Status" names the server's row and also one
    // under Credentials. Use rows(section) where the section matters.
    QString value(const QString& label) {
        for (const auto& [l, v] : rows()) {
            if (l == label) return v;
        }
        // Differs from an empty string, so a row with a blank value still counts as present.
        // hasRow() compares with this same text: change both together.
        return "<no row>";
    }
    bool hasRow(const QString& label) { return value(label) != "<no row>"; }
    QStringList sections() {
        QStringList titles;
        for (auto* heading : view->findChildren<QLabel*>("statusSection")) titles << heading->text();
        return titles;
    }
    void click(const char* button) { QTest::mouseClick(view->findChild<QPushButton*>(button), Qt::LeftButton); }
    AppSettings& settings() { return *desktop->context().services->settings; }

    // Order matters here: desktop_ is built from `opener`, and `view`, declared last, is destroyed
    // first, while the fixture, dialogs and actions its context refers to are still alive.
    std::shared_ptr<testing::FakeLinkOpener> opener = std::make_shared<testing::FakeLinkOpener>();
    DesktopActions desktop_{opener, [](const QString&, std::function<void(bool)> done) { done(false); }};
    testing::ScriptedDialogPresenter dialogs;
    std::unique_ptr<testing::DesktopFixture> desktop;
    std::unique_ptr<StatusView> view;
};

TEST_F(StatusViewTest, DefaultsWithTheServerStoppedAndTheSixLineReport) {
    // A stored port of 0 is shown as 8484, in the row and in the copied report alike.
    open(json{{"serverPort", 0}});
    EXPECT_EQ(sections(), (QStringList{"Application", "Server", "Paths", "Account", "Print Stats", "Credentials",
                                       "Receipt Printer"}));
    EXPECT_EQ(value("Version"), kVersion);
    EXPECT_EQ(value("Status"), "Stopped");
    EXPECT_EQ(value("Port"), "8484");
    EXPECT_EQ(value("Bonjour"), "ZEMA Kiosk Mevo");
    EXPECT_EQ(value("Auto Start"), "Off");
    EXPECT_EQ(value("Keep Alive"), "Off");
    EXPECT_FALSE(hasRow("Uptime"));
    EXPECT_FALSE(hasRow("Fulfillment Path"));
    EXPECT_EQ(value("Zema Version"), "1.6.5");
    EXPECT_EQ(value("Image Cache"), "0 bytes");
    EXPECT_EQ(value("Enabled"), "No");
    EXPECT_FALSE(hasRow("Printer"));

    click("copyReport");
    const auto paths = desktop->core().paths();
    // The three values go in with one arg() call, which substitutes them in a single pass: a
    // percent sign in a path is not taken for a placeholder.
    const QString expected = QStringLiteral("Zema Kiosk Mevo — Status\nVersion: %1\nServer: Stopped on port 8484\n"
                                            "Zema: %2\nImages: %3\nPrints today: 0")
                                 .arg(kVersion, QString::fromStdString(paths.defaultBaseFolder().string()),
                                      QString::fromStdString(paths.defaultImagesFolder().string()));
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST_F(StatusViewTest, APortAsStoredAboveTheRangeAndTheUptimeOnceTheServerHasStarted) {
    open(json{{"serverPort", 70000}});
    EXPECT_EQ(value("Port"), "70000");
    auto& clock = desktop->clock();
    struct Case {
        int seconds;
        const char* uptime;
    };
    // 3725 s is 3600 + 2×60 + 5. 90061 s is 25 hours and 61 seconds, and hours run past 24 with no
    // day unit. 59 s drops the zero hours and minutes. -5 puts the start in the future, which
    // shows as 0s.
    for (const auto& c : {Case{3725, "1h 2m 5s"}, Case{90061, "25h 1m 1s"}, Case{59, "59s"}, Case{-5, "0s"}}) {
        const auto start = clock.now() - seconds(c.seconds);
        change([start](AppState& state) { state.setStartTime(start); }, [&] { return value("Uptime") == c.uptime; });
    }
}

TEST_F(StatusViewTest, PrintCountsInIdOrderTheReceiptPrinterAndTheCredentialSets) {
    open(json{{"receiptPrinterEnabled", true}, {"receiptPrinterName", ""}});
    EXPECT_EQ(rows("Receipt Printer"), (Rows{{"Enabled", "Yes"}, {"Printer", "System Default"}}));
    // Ids sort as text, so k10 comes before k2, whatever order they were merged in; the total is 1
    // + 2 + 3 = 6.
    change([](AppState& state) { state.mergePrintCounts({{"k2", 1}, {"k10", 2}, {"a1", 3}}); },
           [this] { return value("Prints Today") == "6"; });
    EXPECT_EQ(rows("Print Stats"),
              (Rows{{"Prints Today", "6"}, {"  a1", "3"}, {"  k10", "2"}, {"  k2", "1"}, {"Image Cache", "0 bytes"}}));
    EXPECT_EQ(rows("Credentials"), (Rows{{"Status", "None loaded"}}));

    desktop->core().onLoop([](AppController& controller) {
        CredentialSet set;
        set.name = "Summer";
        set.rk7Account = "acct";
        controller.services().credentials->setCurrentSets({set});
        return 0;
    });
    redrawn();
    // Nothing but the account was filled in, so the part after the slash stays blank.
    EXPECT_EQ(rows("Credentials"), (Rows{{"Set", "Summer"}, {"  RK7", "acct / "}}));
}

TEST_F(StatusViewTest, RemotePrintsShowMaskedStationCodesAndLocationCodesAsStored) {
    open();
    EXPECT_FALSE(sections().contains("Remote Prints"));

    // The two setters report in opposite ways: set() gives a false value on success,
    // setRemotePrintCode() a true one.
    ASSERT_FALSE(settings().set("remotePrintEnabled", true));
    // The same call stores both kinds of code; the form of the code decides whether it appears as
    // a station or a location code.
    ASSERT_TRUE(settings().setRemotePrintCode(kStationCode, AppSettings::kRemotePrintLocationCodeKey,
                                              kRemotePrintStationCodeAccount));
    ASSERT_FALSE(settings().set("remotePrintSignedInAccount", "venue@example.org"));
    RemotePrintJobSummary job;
    job.orderId = "1234";
    job.routes = {RemotePrintRoute::pickup};
    job.outcome = RemotePrintJobSummary::Outcome::printed();
    // The settings above were stored without a redraw; the draw that follows this edit brings them
    // onto the page as well.
    change([job](AppState& state) { state.setRemotePrintLastJob(job); },
           [this] { return sections().contains("Remote Prints") && hasRow("Last Job"); });
    EXPECT_EQ(value("Station Code"), "QK-••••-••••-••••-••••-••••-MNPQ");
    EXPECT_FALSE(hasRow("Location Code"));
    EXPECT_EQ(value("Poll Interval"), "30s");
    EXPECT_EQ(value("Signed In As"), "venue@example.org");
    EXPECT_EQ(value("Last Job"), "Order 1234 · Pickup · Printed");

    // A null `shown` means the exact masked text is not pinned, just that the digits 0123 from the
    // hidden middle do not appear.
    struct Case {
        const char* stored;
        const char* shown;
    };
    // A station code with one letter outside the alphabet fails validation yet stays masked.
    for (const auto& c : {Case{"AB12CD34", "AB12CD34"}, Case{"QK0123456789ABCDEFGHJKMNPI", nullptr}}) {
        ASSERT_TRUE(settings().setRemotePrintCode(c.stored, AppSettings::kRemotePrintLocationCodeKey,
                                                  kRemotePrintStationCodeAccount));
        redrawn();
        EXPECT_FALSE(hasRow("Station Code")) << c.stored;
        if (c.shown) {
            EXPECT_EQ(value("Location Code"), c.shown);
        } else {
            EXPECT_FALSE(value("Location Code").contains("0123")) << value("Location Code").toStdString();
        }
    }
}

TEST_F(StatusViewTest, TheLogFileAndFolderGoToTheOpenerAndAFailureIsShown) {
    open();
    logInfo("STATUS test line");
    // Each opens off the UI thread: the second click waits so the two answers keep their order.
    click("openLogFile");
    ASSERT_TRUE(testing::processEventsUntil([this] { return opener->links().size() == 1; }));
    click("openLogFolder");
    ASSERT_TRUE(testing::processEventsUntil([this] { return opener->links().size() == 2; }));
    const auto file = Logger::shared().currentFilePath();
    const auto folder = desktop->core().paths().logDirectory();
    // Compared in encoded form, so a space or other special character in the path is
    // percent-encoded on both sides.
    EXPECT_EQ(opener->links()[0], QUrl::fromLocalFile(QString::fromStdString(file.string())).toEncoded().toStdString());
    EXPECT_EQ(opener->links()[1], QUrl::fromLocalFile(QString::fromStdString(folder.string())).toEncoded().toStdString());
    EXPECT_TRUE(dialogs.messages().empty());

    // The failure and the dialog's answer are both set up before the click that needs them. No
    // message had been recorded until now, so front() below is the one from this failure.
    opener->failLater("xdg-open: no method available for opening the folder");
    dialogs.answerButton("OK");
    click("openLogFolder");
    ASSERT_TRUE(testing::processEventsUntil([this] { return !dialogs.messages().empty(); }));
    EXPECT_EQ(dialogs.messages().front().text,
              "Couldn't open the log folder: xdg-open: no method available for opening the folder");
}

}  // namespace status_view_test
}  // namespace mevo
