/*
 * Writes a made-up season of kiosk activity and returns the path of the finished file.
 * seasonDatabase() is the way in: it looks for a marker file and, when that is missing, empties
 * the folder, runs buildSeason() and writes the marker last. buildSeason() has DatabaseService
 * create the tables, then fills them over its own connection in one transaction, session by
 * session with the rows that belong to it. exec(), prepared() and finish() throw when a statement
 * fails, so a broken build gets no marker.
 */
#pragma once

// A season-sized kiosk.db (120 days of sessions, events, orders, jobs and contacts), built
// once through the real schema and kept next to the benchmark program (analytics-data/);
// delete the folder to build it again. Shared by the benchmarks that read a season.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "BenchSize.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "services/database/DatabaseService.h"

namespace mevo::bench::season {

namespace fs = std::filesystem;
using Step = sqlite::Statement::Step;

inline constexpr int kDays = 120;
// Read from the environment when the program starts, so not constexpr. Events and sessions shrink
// together: both sizes give ten events a session.
inline const int kEvents = mevo::bench::sized(1'000'000, 1000);
inline const int kSessions = mevo::bench::sized(100'000, 100);
inline constexpr int kKiosks = 6;
inline constexpr const char* kMidSeasonDay = "2024-06-30";  // day 60 of a season from 2024-05-01
inline constexpr const char* kRangeFirst = "2024-06-15";
inline constexpr const char* kRangeLast = "2024-07-14";

inline const char* const kEventTypes[] = {
    "session_start", "search", "image_view", "image_selected", "template_view", "add_to_cart", "remove_from_cart",
    "checkout_start", "checkout_complete", "checkout_abandon", "session_end", "button_tap", "screen_exit",
    "bg_removal_on", "overlay_applied", "template_selected", "nudge_shown", "nudge_accepted", "upsell_shown",
    "upsell_accepted", "unlock_shown", "unlock_accepted", "cart_qty_change"};
inline const char* const kScreens[] = {"home", "gallery", "edit", "packages", "cart", "checkout", "email"};
// The repeated entry is a weight: a quarter of the draws give purchased, a quarter abandoned and
// half browsing. buildSeason() draws with a literal 4, so a change of length must be made there
// too.
inline const char* const kOutcomes[] = {"purchased", "abandoned", "browsing", "browsing"};

// Each benchmark keeps its own copy, so two run side by side never build the same one.
inline fs::path dataFolder(const std::string& name) { return fs::canonical("/proc/self/exe").parent_path() / name; }

// "2024-05-01" plus `day` days, at `second` seconds after midnight.
inline std::string stamp(int day, int second) {
    // Day 60 starts as 61, loses May's 31 and stops at 30 in June, giving 2024-06-30; day 119
    // gives 2024-08-28. The table holds 245 days, so `day` must stay below that. Hours don't carry
    // into the next day, so `second` must stay below 86400.
    static const int monthDays[] = {31, 30, 31, 31, 30, 31, 30, 31};  // May to December
    int month = 5;
    int dayOfMonth = 1 + day;
    for (int m = 0; dayOfMonth > monthDays[m]; ++m) {
        dayOfMonth -= monthDays[m];
        ++month;
    }
    char text[32];
    std::snprintf(text, sizeof text, "2024-%02d-%02d %02d:%02d:%02d", month, dayOfMonth, second / 3600, second / 60 % 60,
                  second % 60);
    return text;
}

inline void exec(sqlite::Connection& db, const char* sql) {
    if (auto error = db.exec(sql)) throw std::runtime_error(*error);
}

inline sqlite::Statement prepared(sqlite::Connection& db, const char* sql) {
    auto statement = sqlite::Statement::prepare(db, sql);
    if (!statement) throw std::runtime_error(db.errorMessage() + ": " + sql);
    return std::move(*statement);
}

inline void finish(sqlite::Statement& statement) {
    if (statement.step() != Step::done) throw std::runtime_error(statement.errorMessage());
}

// Fills the season: sessions with their events, summaries, orders, jobs, items and contacts.
inline void buildSeason(const fs::path& file) {
    std::printf("Building %s (once)...\n", file.c_str());
    { DatabaseService schema(AppPaths::underHome(file.parent_path()), file); }  // the real schema
    auto opened = sqlite::Connection::open(file);
    if (opened.error) throw std::runtime_error(*opened.error);
    auto& db = opened.connection;
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; BEGIN;");

    // A fixed seed gives the same values at each build, so timings stay comparable. Each draw
    // moves the sequence on: one pick() added or removed changes the values after it.
    std::mt19937 random(20240501);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int eventsPerSession = kEvents / kSessions;
    int orderNumber = 0;
    int jobNumber = 0;
    for (int s = 0; s < kSessions; ++s) {
        // Spreads the sessions evenly and in date order: 100,000 over 120 days is about 833 a day,
        // and session 50,000 falls on day 60. In a smoke run session 50 of 100 falls on that day.
        const int day = s * kDays / kSessions;
        // From 09:00:00 to 19:59:59. A session lasts 200 seconds, so it ends well before midnight,
        // as stamp() needs.
        const int start = 9 * 3600 + pick(11 * 3600);
        const std::string sessionId = "S" + std::to_string(s);
        const std::string code = "C" + std::to_string(s / 2);
        const std::string kiosk = "K" + std::to_string(1 + pick(kKiosks));
        const std::string outcome = kOutcomes[pick(4)];
        const bool purchased = outcome == "purchased";
        const double total = 10.0 + pick(60);

        for (int e = 0; e < eventsPerSession; ++e) {
            // Prepared per row: the statement layer steps a statement once.
            auto event = prepared(db,
                                  "INSERT INTO kiosk_events (event_type, kiosk_id, session_id, code, detail, value, tap_x, "
                                  "tap_y, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // The first event is a search, so no session lacks one. The others are drawn without
            // regard to the outcome, so a browsing session can hold a checkout_complete event.
            const std::string type = e == 0 ? "search" : kEventTypes[pick(std::size(kEventTypes))];
            const std::string screen = kScreens[pick(std::size(kScreens))];
            event.bindText(1, type);
            event.bindText(2, kiosk);
            event.bindText(3, sessionId);
            event.bindText(4, code);
            if (type == "button_tap") {
                // Gives details such as "home:Button 3", which the "home:%" pattern of the
                // analytics benchmark matches. Other events carry the bare screen name and no tap
                // position.
                event.bindText(5, screen + ":Button " + std::to_string(pick(5)));
                event.bindDouble(7, pick(100) / 100.0);
                event.bindDouble(8, pick(100) / 100.0);
            } else {
                event.bindText(5, screen);
                event.bindNull(7);
                event.bindNull(8);
            }
            event.bindDouble(6, type == "cart_qty_change" ? (pick(3) == 0 ? -1 : 1) : pick(5000));
            event.bindText(9, stamp(day, start + e * 20));
            finish(event);
        }

        auto session = prepared(db,
                                "INSERT INTO sessions (session_id, kiosk_id, code, started_at, ended_at, duration_seconds, "
                                "outcome, images_viewed, items_added, order_total, scan_count, scan_to_checkout_seconds) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        session.bindText(1, sessionId);
        session.bindText(2, kiosk);
        session.bindText(3, code);
        session.bindText(4, stamp(day, start));
        session.bindText(5, stamp(day, start + eventsPerSession * 20));
        session.bindDouble(6, eventsPerSession * 20.0);
        session.bindText(7, outcome);
        session.bindInt64(8, pick(12));
        session.bindInt64(9, pick(4));
        // NULL rather than 0 for a session without a purchase, since SQL averages skip NULL but
        // count zeros.
        if (purchased) session.bindDouble(10, total); else session.bindNull(10);
        session.bindInt64(11, 1 + pick(2));
        if (purchased) session.bindDouble(12, 60.0 + pick(120)); else session.bindNull(12);
        finish(session);

        auto summary = prepared(db,
                                "INSERT INTO session_summaries (session_id, kiosk_id, code, outcome, started_at, ended_at, "
                                "total_spend, packages, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        summary.bindText(1, sessionId);
        summary.bindText(2, kiosk);
        summary.bindText(3, code);
        // The summary knows only two outcomes, so browsing sessions count as abandoned here,
        // unlike in their sessions row.
        summary.bindText(4, purchased ? "checkout_complete" : "abandoned");
        summary.bindText(5, stamp(day, start));
        summary.bindText(6, stamp(day, start + eventsPerSession * 20));
        summary.bindDouble(7, purchased ? total : 0);
        // A JSON array of one to three packages, such as [{"pluCode":"P3","name":"Package
        // 3","quantity":2,"unitPrice":9.5}], with a comma before each entry but the first.
        // Sessions without a purchase get one too, and the prices don't add up to the total.
        std::string packages = "[";
        for (int p = 0, n = 1 + pick(3); p < n; ++p) {
            const int plu = pick(8);
            packages += (p ? "," : "") + std::string(R"({"pluCode":"P)") + std::to_string(plu) + R"(","name":"Package )" +
                        std::to_string(plu) + R"(","quantity":)" + std::to_string(1 + pick(3)) + R"(,"unitPrice":9.5})";
        }
        summary.bindText(8, packages + "]");
        summary.bindText(9, stamp(day, start + eventsPerSession * 20));
        finish(summary);

        if (purchased) {
            const std::string orderId = "O" + std::to_string(++orderNumber);
            auto order = prepared(db,
                                  "INSERT INTO orders (order_id, code, kiosk_id, item_count, subtotal, tax, total, created_at) "
                                  "VALUES (?, ?, ?, 2, ?, 0, ?, ?)");
            order.bindText(1, orderId);
            order.bindText(2, code);
            order.bindText(3, kiosk);
            order.bindDouble(4, total);
            order.bindDouble(5, total);
            order.bindText(6, stamp(day, start + eventsPerSession * 20));
            finish(order);
            for (int j = 0; j < 2; ++j) {
                const std::string jobId = "J" + std::to_string(++jobNumber);
                // Counted over the whole season: J12, the second job of O6, is the first remote
                // one. Such a job has "remote" as its kiosk too.
                const bool remote = jobNumber % 12 == 0;
                auto job = prepared(db,
                                    "INSERT INTO print_jobs (job_id, order_id, code, kiosk_id, source, created_at) "
                                    "VALUES (?, ?, ?, ?, ?, ?)");
                job.bindText(1, jobId);
                job.bindText(2, orderId);
                job.bindText(3, code);
                job.bindText(4, remote ? "remote" : kiosk);
                job.bindText(5, remote ? "remote" : "local");
                job.bindText(6, stamp(day, start + eventsPerSession * 20));
                finish(job);
                auto item = prepared(db, "INSERT INTO job_items (job_id, package_id, plu_code) VALUES (?, ?, ?)");
                item.bindText(1, jobId);
                item.bindText(2, "PKG" + std::to_string(pick(4)));
                item.bindText(3, "P" + std::to_string(pick(8)));
                finish(item);
            }
        }
        // Sessions 0, 5, 10 and so on leave a contact. No two of them share a code, since only two
        // neighbouring sessions do.
        if (s % 5 == 0) {
            auto contact = prepared(db, "INSERT INTO contacts (code, email, kiosk_id, created_at) VALUES (?, ?, ?, ?)");
            contact.bindText(1, code);
            contact.bindText(2, code + "@example.com");
            contact.bindText(3, kiosk);
            contact.bindText(4, stamp(day, start + 100));
            finish(contact);
        }
    }
    exec(db, "COMMIT;");
}

// The marker, not the database file, tells whether a build finished: a run stopped halfway leaves
// kiosk.db without it, and the next call removes the folder with its leftovers and builds afresh.
inline fs::path seasonDatabase(const std::string& name = "analytics-data") {
    const auto folder = dataFolder(name);
    const auto file = folder / "kiosk.db";
    const auto complete = folder / "complete";
    if (!fs::exists(complete)) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        buildSeason(file);
        std::ofstream(complete) << "built\n";
    }
    return file;
}

}  // namespace mevo::bench::season
