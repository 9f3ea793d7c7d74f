/*
 * Holds analytics queries as SQLite text, and a table that pairs each with a name so that callers
 * can walk through them. Every query wraps its timestamp column in date(), which cuts it to a day
 * such as 2025-03-05 before comparing, so an ordinary index on that column cannot narrow the
 * search. A single ? after = takes one day; BETWEEN takes a first and a last day, both included.
 */
#pragma once

// The analytics statements in their plain form, comparing date() of the stored column with
// the day (parameters numbered in order of appearance). The day-filter test keeps them as
// its reference and the analytics benchmark times them beside the statements in use.
namespace mevo::plain_sql {

inline constexpr const char* kPlainPrintsByKiosk =
    "SELECT kiosk_id, COUNT(*) as cnt FROM print_jobs WHERE date(created_at) = ? GROUP BY kiosk_id ORDER BY cnt DESC";
inline constexpr const char* kPlainPrintsBySource =
    "SELECT source, COUNT(*) as cnt FROM print_jobs WHERE date(created_at) = ? GROUP BY source";
// Counts items, not jobs: a job with three items of one product adds 3. Items without a matching
// job drop out through the join.
inline constexpr const char* kPlainPrintsByProduct =
    "SELECT ji.plu_code, ji.package_id, COUNT(*) as cnt FROM job_items ji JOIN print_jobs pj ON ji.job_id = pj.job_id "
    "WHERE date(pj.created_at) = ? GROUP BY ji.plu_code, ji.package_id ORDER BY cnt DESC";
// Kiosks come in id order, and within each kiosk the product with the highest count comes first.
inline constexpr const char* kPlainPrintsByKioskAndProduct =
    "SELECT pj.kiosk_id, ji.plu_code, COUNT(*) as cnt FROM job_items ji JOIN print_jobs pj ON ji.job_id = pj.job_id "
    "WHERE date(pj.created_at) = ? GROUP BY pj.kiosk_id, ji.plu_code ORDER BY pj.kiosk_id, cnt DESC";
// The columns are the day, local jobs and remote jobs. A job from another source adds to neither
// sum, and a day without jobs has no row.
inline constexpr const char* kPlainPrintsByDay =
    "SELECT date(created_at) as d, SUM(CASE WHEN source = 'local' THEN 1 ELSE 0 END), SUM(CASE WHEN source = 'remote' "
    "THEN 1 ELSE 0 END) FROM print_jobs WHERE date(created_at) BETWEEN ? AND ? GROUP BY d ORDER BY d";
// Without GROUP BY there is one row even on a day without orders; COALESCE then turns the NULL
// sums and averages into 0.
inline constexpr const char* kPlainRevenueSummary =
    "SELECT COUNT(*) as cnt, COALESCE(SUM(total),0), COALESCE(AVG(total),0), COALESCE(SUM(discount),0), "
    "COALESCE(SUM(tax),0), COALESCE(SUM(subtotal),0) FROM orders WHERE date(created_at) = ?";
// Sorted by the bare sum, so a kiosk whose totals are all NULL shows 0 but comes last, even after
// negative sums.
inline constexpr const char* kPlainRevenueByKiosk =
    "SELECT kiosk_id, COUNT(*), COALESCE(SUM(total),0) FROM orders WHERE date(created_at) = ? GROUP BY kiosk_id "
    "ORDER BY SUM(total) DESC";
inline constexpr const char* kPlainRevenueByDay =
    "SELECT date(created_at) as d, COUNT(*), COALESCE(SUM(total),0) FROM orders WHERE date(created_at) BETWEEN ? AND ? "
    "GROUP BY d ORDER BY d";
// Counts orders with at least one amount beyond 1e9 in size, in either direction. NULL counts as 0
// and exactly 1e9 is within the limit, so a tax of -2e9 is counted while an order with four NULL
// amounts is not.
inline constexpr const char* kPlainRevenueLeftOut =
    "SELECT COUNT(*) FROM orders WHERE date(created_at) BETWEEN ? AND ? AND NOT (COALESCE(abs(total),0) <= 1e9 AND "
    "COALESCE(abs(subtotal),0) <= 1e9 AND COALESCE(abs(discount),0) <= 1e9 AND COALESCE(abs(tax),0) <= 1e9)";
// An event type that did not occur that day has no row, so a reader has to fill in the zero.
inline constexpr const char* kPlainConversionFunnel =
    "SELECT event_type, COUNT(*) FROM kiosk_events WHERE date(created_at) = ? AND event_type IN ('search','image_view',"
    "'add_to_cart','checkout_start','checkout_complete','checkout_abandon') GROUP BY event_type";
// Bind the day twice, first for the orders and then for the searches, and the row limit last. The
// inner query runs per code, so a code searched five times and ordered twice gives 5 and 2; a code
// ordered without a search does not appear.
inline constexpr const char* kPlainTopCodes =
    "SELECT e.code, COUNT(*) as searches, (SELECT COUNT(*) FROM orders o WHERE o.code = e.code AND "
    "date(o.created_at) = ?) as orders FROM kiosk_events e WHERE e.event_type = 'search' AND date(e.created_at) = ? "
    "AND e.code IS NOT NULL AND e.code != '' GROUP BY e.code ORDER BY searches DESC LIMIT ?";
// On a day without sessions the three outcome sums are NULL, while the count and the averages are
// 0. The last average covers only purchased sessions with a known time, because AVG skips the NULL
// that CASE gives for the others.
inline constexpr const char* kPlainSessionSummary =
    "SELECT COUNT(*), COALESCE(AVG(duration_seconds),0), SUM(CASE WHEN outcome = 'purchased' THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN outcome = 'abandoned' THEN 1 ELSE 0 END), SUM(CASE WHEN outcome = 'browsing' THEN 1 ELSE 0 END), "
    "COALESCE(AVG(images_viewed),0), COALESCE(AVG(items_added),0), COALESCE(AVG(scan_count),0), "
    "COALESCE(AVG(CASE WHEN outcome='purchased' AND scan_to_checkout_seconds IS NOT NULL THEN scan_to_checkout_seconds "
    "ELSE NULL END),0) FROM sessions WHERE date(started_at) = ?";
inline constexpr const char* kPlainScreenTimes =
    "SELECT detail, COUNT(*), COALESCE(AVG(value),0) FROM kiosk_events WHERE date(created_at) = ? AND event_type = "
    "'screen_exit' AND detail IS NOT NULL AND detail != '' GROUP BY detail ORDER BY AVG(value) DESC";
// Unlike the statement above, this one drops rows without a value but keeps a missing or empty
// detail as a group of its own.
inline constexpr const char* kPlainScreenDwell =
    "SELECT detail as screen, ROUND(AVG(value)) as avg_ms, ROUND(MIN(value)) as min_ms, ROUND(MAX(value)) as max_ms, "
    "COUNT(*) as visits FROM kiosk_events WHERE event_type = 'screen_exit' AND date(created_at) = ? AND value IS NOT "
    "NULL GROUP BY detail ORDER BY visits DESC";
inline constexpr const char* kPlainTapHeatmap =
    "SELECT detail, AVG(tap_x), AVG(tap_y), COUNT(*) as taps FROM kiosk_events WHERE event_type = 'button_tap' AND "
    "date(created_at) = ? AND tap_x IS NOT NULL GROUP BY detail ORDER BY taps DESC";
// Bind the day and then the LIKE pattern; any % wildcard has to be part of the bound text.
inline constexpr const char* kPlainTapHeatmapForScreen =
    "SELECT detail, AVG(tap_x), AVG(tap_y), COUNT(*) as taps FROM kiosk_events WHERE event_type = 'button_tap' AND "
    "date(created_at) = ? AND tap_x IS NOT NULL AND detail LIKE ? GROUP BY detail ORDER BY taps DESC";
// DISTINCT counts a session once per column however often the event came: three overlay_applied
// events in one session give 1. Events without a session_id are not counted. The last column
// counts sessions with a search or a start.
inline constexpr const char* kPlainFeatureAdoption =
    "SELECT COUNT(DISTINCT CASE WHEN event_type = 'bg_removal_on' THEN session_id END), COUNT(DISTINCT CASE WHEN "
    "event_type = 'overlay_applied' THEN session_id END), COUNT(DISTINCT CASE WHEN event_type = 'template_selected' "
    "THEN session_id END), COUNT(DISTINCT CASE WHEN event_type = 'nudge_shown' THEN session_id END), COUNT(DISTINCT "
    "CASE WHEN event_type = 'nudge_accepted' THEN session_id END), COUNT(DISTINCT CASE WHEN event_type IN "
    "('search','session_start') THEN session_id END) FROM kiosk_events WHERE date(created_at) = ?";
// json_each makes one row for each entry in the packages array, so order_count counts entries: a
// product listed twice in one summary adds 2. Revenue is summed per entry, so a quantity of 2 at
// 4.5 adds 9. The name is not grouped, so it comes from one of the product's rows.
inline constexpr const char* kPlainPackageSummary =
    "SELECT json_extract(pkg.value, '$.pluCode') as plu, json_extract(pkg.value, '$.name') as name, "
    "SUM(CAST(json_extract(pkg.value, '$.quantity') AS INTEGER)) as total_qty, COUNT(*) as order_count, "
    "SUM(CAST(json_extract(pkg.value, '$.quantity') AS INTEGER) * CAST(json_extract(pkg.value, '$.unitPrice') AS "
    "REAL)) as revenue FROM session_summaries, json_each(session_summaries.packages) as pkg WHERE outcome = "
    "'checkout_complete' AND date(created_at) = ? GROUP BY plu ORDER BY total_qty DESC";
inline constexpr const char* kPlainMerchStats =
    "SELECT event_type, COUNT(*), COALESCE(SUM(value), 0) FROM kiosk_events WHERE date(created_at) = ? AND event_type "
    "IN ('nudge_shown','nudge_accepted', 'upsell_shown','upsell_accepted', 'unlock_shown','unlock_accepted') GROUP BY "
    "event_type";
// The columns are sessions with a decrease, sessions with any quantity change, all changes, and
// decreases. One session with the values 1, -1 and -1 gives 1, 1, 3 and 2.
inline constexpr const char* kPlainCartBehavior =
    "SELECT COUNT(DISTINCT CASE WHEN value < 0 THEN session_id ELSE NULL END), COUNT(DISTINCT CASE WHEN "
    "event_type='cart_qty_change' THEN session_id ELSE NULL END), COUNT(*), SUM(CASE WHEN value < 0 THEN 1 ELSE 0 END) "
    "FROM kiosk_events WHERE date(created_at) = ? AND event_type = 'cart_qty_change'";
// A session has a contact when one with the same code was stored on the day the session started.
// EXISTS keeps a session to one row however many contacts match, where a join would count it
// several times.
inline constexpr const char* kPlainEmailInsight =
    "SELECT SUM(CASE WHEN has_contact=1 AND outcome='purchased' THEN 1 ELSE 0 END), COALESCE(AVG(CASE WHEN "
    "has_contact=1 AND outcome='purchased' THEN order_total ELSE NULL END),0), SUM(CASE WHEN has_contact=0 AND "
    "outcome='purchased' THEN 1 ELSE 0 END), COALESCE(AVG(CASE WHEN has_contact=0 AND outcome='purchased' THEN "
    "order_total ELSE NULL END),0), SUM(CASE WHEN has_contact=1 THEN 1 ELSE 0 END), SUM(CASE WHEN has_contact=0 THEN "
    "1 ELSE 0 END) FROM ( SELECT s.outcome, s.order_total, CASE WHEN EXISTS ( SELECT 1 FROM contacts c WHERE c.code = "
    "s.code AND date(c.created_at) = date(s.started_at) ) THEN 1 ELSE 0 END as has_contact FROM sessions s WHERE "
    "date(s.started_at) = ? )";
inline constexpr const char* kPlainSessionsCsv =
    "SELECT session_id, kiosk_id, code, started_at, ended_at, duration_seconds, outcome, images_viewed, items_added, "
    "items_removed, order_total, scan_count, scan_to_checkout_seconds FROM sessions WHERE date(started_at) BETWEEN ? "
    "AND ? ORDER BY started_at DESC";

// The name is the key for finding the matching statement in use, so it has to be spelled the same
// in both places.
struct PlainStatement {
    const char* name;  // as in analytics_sql::dailyStatements()
    const char* sql;
};

// A new statement needs an entry here to be reached by code that walks the table. The two tap
// heatmaps have separate entries because they take different parameters.
inline constexpr PlainStatement kPlainStatements[] = {
    {"printsByKiosk", kPlainPrintsByKiosk},
    {"printsBySource", kPlainPrintsBySource},
    {"printsByProduct", kPlainPrintsByProduct},
    {"printsByKioskAndProduct", kPlainPrintsByKioskAndProduct},
    {"printsByDay", kPlainPrintsByDay},
    {"revenueSummary", kPlainRevenueSummary},
    {"revenueByKiosk", kPlainRevenueByKiosk},
    {"revenueByDay", kPlainRevenueByDay},
    {"revenueLeftOut", kPlainRevenueLeftOut},
    {"conversionFunnel", kPlainConversionFunnel},
    {"topCodes", kPlainTopCodes},
    {"sessionSummary", kPlainSessionSummary},
    {"screenTimes", kPlainScreenTimes},
    {"screenDwell", kPlainScreenDwell},
    {"tapHeatmap", kPlainTapHeatmap},
    {"tapHeatmap(screen)", kPlainTapHeatmapForScreen},
    {"featureAdoption", kPlainFeatureAdoption},
    {"packageSummary", kPlainPackageSummary},
    {"merchStats", kPlainMerchStats},
    {"cartBehavior", kPlainCartBehavior},
    {"emailInsight", kPlainEmailInsight},
    {"sessionsCSV", kPlainSessionsCsv},
};

}  // namespace mevo::plain_sql
