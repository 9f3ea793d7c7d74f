/*
 * Checks the labels, tones and visibility of the status header while the tests change the app
 * state and settings beneath it. The header is built over the fixture's model, settings and tasks,
 * shown, and refreshed until its read of the station code has ended, so the checks see settled
 * text. State changes run on the fixture's main loop and are given time to arrive before the
 * header is refreshed and looked at again. The time-of-day format is checked on its own, without a
 * header, in two fixed locales.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDateTime>
#include <QTextDocumentFragment>

#include "models/RemotePrintCode.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/TimeOfDay.h"
#include "ui/remoteprints/RemotePrintStatusHeader.h"
#include "ui/remoteprints/RemotePrintsFixture.h"

namespace mevo {
namespace remote_print_status_header_test {

using testing::child;
using testing::processEventsUntil;

class RemotePrintStatusHeaderTest : public testing::RemotePrintsViewFixture {
protected:
    // The header gets the address of the fixture's model. The tests keep the result in a local, so
    // it is destroyed before the fixture's members are.
    std::unique_ptr<RemotePrintStatusHeader> open() {
        auto header = std::make_unique<RemotePrintStatusHeader>(&model, settings, tasks);
        header->resize(900, 200);
        // Qt counts a child as visible only while its ancestors are shown, so without this the
        // isVisible() checks would be false whatever the header decided.
        header->show();
        refresh(*header);
        return header;
    }
    void refresh(RemotePrintStatusHeader& header) {
        header.refresh();
        // The code is read in the background, so the label texts are settled only after this wait.
        // A timeout is recorded as a failure, but the test goes on.
        EXPECT_TRUE(processEventsUntil([&] { return !header.isReadingCode(); }));
    }
    // Every text the header shows or says: labels, tooltips, accessible names.
    static QString everyText(const QWidget& header) {
        QStringList texts;
        for (const auto* widget : header.findChildren<QWidget*>()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
            texts << widget->toolTip() << widget->accessibleName();
        }
        // The line break keeps the texts of two widgets apart. The caller strips hyphens and
        // spaces but not line breaks, so two neighbouring texts cannot join into a false match.
        return texts.join('\n');
    }
    // Goes from local wall-clock time to a point in time, so a formatter that works in local time
    // gives back the same hour in whatever zone the test runs.
    static Clock::TimePoint today(int hour, int minute, int second) {
        const QDateTime local(QDate::currentDate(), QTime(hour, minute, second));
        return Clock::TimePoint(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
    }
};

TEST_F(RemotePrintStatusHeaderTest, StatusValuesFollowTheState) {
    auto header = open();
    EXPECT_EQ(child<QLabel>(*header, "enabledValue")->text(), "Yes");
    EXPECT_EQ(child<QLabel>(*header, "enabledValue")->property("tone").toString(), "green");
    EXPECT_EQ(child<QLabel>(*header, "lastPollValue")->text(), "Never");
    // With no error the label is not in the widget tree at all, whereas the last job's row exists
    // and is only hidden.
    EXPECT_EQ(header->findChild<QLabel*>("errorValue"), nullptr);
    EXPECT_FALSE(child<QWidget>(*header, "lastJobRow")->isVisible());

    changeState([&](AppState& state) {
        state.setRemotePrintStatus(RemotePrintStatus::error);
        state.setRemotePrintLastError(std::string("Server said no"));
        state.setRemotePrintLastPoll(today(14, 5, 9));
        RemotePrintJobSummary failed;
        failed.orderId = "O7";
        failed.itemCount = 1;
        // The markup in the message shows whether outside text is later displayed as written or
        // rendered.
        failed.outcome = RemotePrintJobSummary::Outcome::failed("<i>disk</i> full");
        state.setRemotePrintLastJob(failed);
    });
    // The condition is never true, so this simply handles events for 100 ms, in which the new
    // state can reach the model. The result is not checked for that reason.
    processEventsUntil([] { return false; }, 100);
    refresh(*header);
    EXPECT_EQ(child<QLabel>(*header, "statusValue")->text(), "error");
    EXPECT_EQ(child<QLabel>(*header, "statusValue")->property("tone").toString(), "red");
    EXPECT_EQ(child<QLabel>(*header, "errorValue")->text(), "Server said no");
    EXPECT_EQ(child<QLabel>(*header, "errorValue")->property("tone").toString(), "red");
    const QString poll = child<QLabel>(*header, "lastPollValue")->text();
    // The expected text comes from the same formatter, so the check holds in whatever locale the
    // machine uses.
    EXPECT_EQ(poll, timeOfDayText(today(14, 5, 9)));
    EXPECT_NE(poll, "Never");
    EXPECT_EQ(child<QLabel>(*header, "lastJobCount")->text(), "1 print");
    auto* outcome = child<QWidget>(*header, "lastJobOutcome");
    EXPECT_EQ(outcome->property("tone").toString(), "red");
    EXPECT_EQ(child<QLabel>(*header, "lastJobOutcomeText")->text(), "Failed");
    // The tooltip is read as rich text. Only an escaped message comes back with its tags; a raw
    // one would read "disk full". The accessible name is plain text and is compared directly.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(outcome->toolTip()).toPlainText(), "<i>disk</i> full");
    EXPECT_EQ(outcome->accessibleName(), "Failed: <i>disk</i> full");

    changeState([&](AppState& state) { state.setRemotePrintLastError(std::nullopt); });
    processEventsUntil([] { return false; }, 100);
    refresh(*header);
    EXPECT_EQ(header->findChild<QLabel*>("errorValue"), nullptr);
}

TEST(RemotePrintLastPollTest, ReadsAsTheLocalesTimeOfDay) {
    const QDateTime local(QDate(2026, 3, 1), QTime(14, 5, 9));
    const Clock::TimePoint time(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
    const QString american = timeOfDayText(time, QLocale(QLocale::English, QLocale::UnitedStates));
    // 14:05:09 becomes 2:05:09 on a twelve-hour clock. Only the two ends are checked, because the
    // kind of space before PM depends on the locale data.
    EXPECT_TRUE(american.startsWith("2:05:09")) << american.toStdString();
    EXPECT_TRUE(american.endsWith("PM")) << american.toStdString();
    EXPECT_EQ(timeOfDayText(time, QLocale(QLocale::German, QLocale::Germany)), "14:05:09");
}

TEST_F(RemotePrintStatusHeaderTest, TheCodeIsShownMaskedOnly) {
    // The fixture's station code, as staff typed it.
    auto header = open();
    auto* line = child<QWidget>(*header, "stationLine");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(child<QLabel>(*header, "stationCodeText")->text(),
              QString::fromStdString("Station code " + RemotePrintCode::masked(testing::kStationCode)));
    EXPECT_TRUE(child<QLabel>(*header, "stationCodeText")->text().endsWith("-MNPQ"));
    EXPECT_EQ(header->findChild<QLabel*>("signedInText"), nullptr);
    // Case, hyphens and spaces are taken out first, so that grouping or lower case in a label does
    // not hide the code from the search.
    const QString shown = everyText(*header).toUpper().remove('-').remove(' ');
    EXPECT_FALSE(shown.contains(QString::fromLatin1(testing::kStationCode)));
    expectNoCodeInLog();

    set(settings_catalogue::remotePrintSignedInName.key, "Pier 3");
    setCode("ABCD1234");
    refresh(*header);
    // Of eight characters the first four become bullets and the last four, 1234, stay readable.
    EXPECT_EQ(child<QLabel>(*header, "stationCodeText")->text(), "Location code \u2022\u2022\u2022\u20221234");
    EXPECT_EQ(child<QLabel>(*header, "signedInText")->text(), "\u2014 signed in as Pier 3");

    // A code of three characters gives three bullets, with no part of it readable.
    setCode("abc");
    refresh(*header);
    EXPECT_EQ(child<QLabel>(*header, "stationCodeText")->text(), "Location code \u2022\u2022\u2022");

    setCode("");
    refresh(*header);
    // An empty code hides the whole line. The pointer was taken before the refreshes, so the line
    // widget has to be kept, not rebuilt, by them.
    EXPECT_FALSE(line->isVisible());
}

}  // namespace remote_print_status_header_test
}  // namespace mevo
