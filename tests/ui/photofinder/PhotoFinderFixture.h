/*
 * Runs a photo finder view against a live core. A test writes photos into day folders, rebuilds
 * the index, then opens a view on a day and waits for its scan to end. Photos added later need
 * another reindex and rescan before the view can show them. The view keeps using the fixture's
 * delay queue and link recorder, so it must be destroyed before the fixture is.
 */
#pragma once

#include <QDateTime>
#include <QMenu>
#include <QStackedWidget>
#include <QTimeZone>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <nlohmann/json.hpp>

#include "services/images/ImageService.h"
#include "support/FakeLinkOpener.h"
#include "support/LoopbackClient.h"
#include "support/SqliteTool.h"
#include "support/TestImages.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/DesktopActions.h"
#include "ui/operations/PaneFixture.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"

namespace mevo::testing {

// Timers a test fires by hand, in the order they were asked for.
struct ManualDelays {
    // The owner is a QPointer, so it reads null once that object is destroyed, and its timer can
    // then be dropped instead of run.
    struct Pending {
        std::chrono::milliseconds delay;
        QPointer<QObject> owner;
        std::function<void()> fire;
    };
    std::deque<Pending> pending;

    // The returned function captures this, so the struct must stay in place and outlive whatever
    // holds the source. Asking for a delay only queues it; no time passes here.
    DelaySource source() {
        return [this](std::chrono::milliseconds delay, QObject* owner, std::function<void()> fire) {
            pending.push_back({delay, owner, std::move(fire)});
        };
    }
    // Timers whose owner is already gone still count until they are fired.
    std::size_t count(std::chrono::milliseconds delay) const {
        return static_cast<std::size_t>(
            std::count_if(pending.begin(), pending.end(), [&](const auto& p) { return p.delay == delay; }));
    }
    // Fires the oldest timer of that length; false when there is none.
    bool fire(std::chrono::milliseconds delay) {
        // The length must match exactly. With 100, 500 and 100 ms pending, fire(100ms) takes the
        // first entry and leaves 500 and 100.
        const auto found = std::find_if(pending.begin(), pending.end(), [&](const auto& p) { return p.delay == delay; });
        if (found == pending.end()) return false;
        // Taken out of the queue before it runs, because the callback may ask for another timer,
        // and a push_back would invalidate the iterator.
        auto timer = std::move(*found);
        pending.erase(found);
        // A timer without a living owner is used up silently, and the caller still gets true.
        if (timer.owner) timer.fire();
        return true;
    }
};

// The photo finder over a running core: real image service over libvips JPEGs whose file
// times are their capture times, a real kiosk.db, the command centre and the kiosk API on
// loopback, links recorded instead of opened. ICU speaks en_US in the zone Qt uses.
class PhotoFinderFixture : public ::testing::Test {
protected:
    explicit PhotoFinderFixture(nlohmann::json settings = nlohmann::json::object()) : desktop(std::move(settings)) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        // adoptDefault takes ownership of the new zone, so it must not be deleted here. The
        // default is process-wide.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.toStdString())));
    }

    void SetUp() override {
        ASSERT_TRUE(processEventsUntil([&] {
            try {
                return call("GET", "/status").has_value();
            } catch (const std::exception&) {
                // A connection that throws counts as not ready yet, so polling goes on until some
                // reply arrives.
                return false;
            }
        }));
    }

    const ServiceSet& services() { return *desktop.context().services; }
    ImageService& images() { return *services().images; }

    // A photo taken (file time) at `taken`, local time, in the day folder `folder`.
    std::filesystem::path photo(const std::string& folder, const std::string& name, const QDateTime& taken,
                                int width = 120, int height = 80) {
        const auto path = images().imagesFolder() / folder / name;
        writeJpeg(path, width, height);
        // Stamped after the write, since writing the file would set its time to now again.
        stamp(path, taken);
        return path;
    }
    static void stamp(const std::filesystem::path& path, const QDateTime& taken) {
        const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(taken.toMSecsSinceEpoch()));
        // file_clock may count from another epoch than system_clock, so the time point has to be
        // converted.
        std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when));
    }
    void reindex() { images().buildIndex(); }
    // The image id of a file of the index.
    std::string idOf(const std::string& code, const std::string& filename) {
        // The search narrows by code and the filename must then match exactly. Without a match the
        // test is marked failed but carries on with an empty id.
        for (const auto& image : images().search(code, ImageSearchScope::all, false).results) {
            if (image.filename == filename) return image.id;
        }
        ADD_FAILURE() << "not indexed: " << filename;
        return {};
    }

    PaneContext context() {
        PaneContext out = PaneContext::from(desktop.context());
        out.desktop = &links;
        return out;
    }
    std::unique_ptr<PhotoFinderView> open(PaneContext with, const QDate& day) {
        auto view = std::make_unique<PhotoFinderView>(with);
        // Set before setDate, so that timers asked for while the day loads already land in the
        // manual queue.
        view->setDelaySource(delays.source());
        view->resize(1100, 800);
        view->show();
        view->setDate(day);
        return view;
    }
    std::unique_ptr<PhotoFinderView> open(const QDate& day = kDay) {
        // Unlike the overload taking a context, this one returns only after the scan has ended.
        auto view = open(context(), day);
        EXPECT_TRUE(settle(*view));
        return view;
    }
    static bool settle(const PhotoFinderView& view) {
        // Covers the scan alone; thumbnails may still be loading afterwards.
        return processEventsUntil([&] { return !view.isScanning(); });
    }
    static void rescan(PhotoFinderView& view) {
        view.scanDay();
        EXPECT_TRUE(settle(view));
    }
    static QWidget* shown(const PhotoFinderView& view) {
        return view.findChild<QStackedWidget*>("content")->currentWidget();
    }
    // Opens a section's kiosk menu ("sendMenu" or "heroMenu") and answers its items' texts.
    static QStringList menuItems(QMenu& menu) {
        // Emitted by hand so that a menu filled on this signal has its items without popping up.
        Q_EMIT menu.aboutToShow();
        QStringList texts;
        for (const auto* action : menu.actions()) texts << action->text();
        return texts;
    }
    static QAction* menuItem(QMenu& menu, const QString& text) {
        menuItems(menu);
        for (auto* action : menu.actions()) {
            // Compares the raw action text, so an ampersand shown literally has to be passed as
            // "&&".
            if (action->text() == text) return action;
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    std::optional<ParsedReply> call(const std::string& method, const std::string& path, const std::string& body = "") {
        std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        // Content-Length counts bytes and is sent for POST only, so other methods should leave the
        // body empty.
        if (method == "POST") request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        return exchange(desktop.port(), request + "\r\n" + body);
    }
    nlohmann::json callJson(const std::string& method, const std::string& path, const std::string& body = "") {
        const auto reply = call(method, path, body);
        EXPECT_TRUE(reply && reply->status == 200) << path << " " << (reply ? reply->body : "");
        // Parsing with exceptions off gives a discarded value for malformed JSON; no reply at all
        // gives null.
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    }

    // Rows written beside the running database, as another program would.
    void sql(const std::string& statement) {
        const auto result = runSqliteTool(desktop.core().paths().databaseFile(), statement);
        // A fatal assertion in a helper leaves only the helper, so the calling test continues
        // after a failed statement.
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    std::string query(const std::string& statement) {
        return sqliteQuery(desktop.core().paths().databaseFile(), statement);
    }

    // The day the tests' folder "03-05-2026" stands for.
    static inline const QDate kDay{2026, 3, 5};
    static QDateTime at(int hour, int minute, const QDate& day = kDay) { return {day, QTime(hour, minute)}; }

    DesktopFixture desktop;
    std::shared_ptr<FakeLinkOpener> opener = std::make_shared<FakeLinkOpener>();
    // Built from opener, which therefore has to be declared first. The callback answers false at
    // once, without waiting for anyone.
    DesktopActions links{opener, [](const QString&, std::function<void(bool)> done) { done(false); }};
    ManualDelays delays;
};

}  // namespace mevo::testing
